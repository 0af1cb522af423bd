#include "darsova/reports/timetable_reports.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/pedagogy/group_reads.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/pedagogy/structure_reads.h"
#include "darsova/services/pedagogy/timetable_reads.h"
#include "darsova/services/students/printed_lists.h"

namespace darsova::reports::timetable_reports {

namespace {

using i18n::tr;
using i18n::Value;
using pdf_base::Row;
using services::students::printed_lists::filter_given;

QString hhmm(const QTime& t) {
    return t.toString(QStringLiteral("HH:mm"));
}

// The time column as wide as its title and its longest range (neither wraps), the days sharing
// the rest of the landscape width.
std::vector<double> week_widths_mm(const QString& title, const QStringList& times, std::size_t days) {
    double widest =
        std::max(pdf_base::text_mm(QStringLiteral("00:00-00:00")), pdf_base::text_mm(title, true));
    for (const auto& s : times) widest = std::max(widest, pdf_base::text_mm(s));
    const double time_w = std::max(12.0, widest + pdf_base::PAD_MM + 1);
    std::vector<double> widths{time_w};
    const double day_w = (pdf_base::landscape_width_mm() - time_w) / double(std::max<std::size_t>(days, 1));
    widths.insert(widths.end(), days, day_w);
    return widths;
}

// The sessions of a week in a smaller type than a list's cells: a week's cells hold several.
pdf_base::ParagraphStyle week_cell_style() {
    pdf_base::ParagraphStyle style = pdf_base::styles().cell;
    style.size = 9;
    style.leading = 11.5;
    return style;
}

// Rows of one week: a slot and, per day, its cell's texts one under the other.
std::vector<Row> week_rows(const QStringList& times, const std::vector<int>& days,
                           const std::map<std::pair<QString, int>, QStringList>& cells) {
    const QString between = QStringLiteral("\n\u2014\n");
    std::vector<Row> rows;
    rows.reserve(times.size());
    for (const auto& slot : times) {
        Row row{slot};
        for (int d : days) {
            const auto it = cells.find({slot, d});
            row.emplace_back(it == cells.end() ? QString() : it->second.join(between));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Height of the elements laid out one under the other on a landscape page, titles with their rule.
double story_height(pdf_base::Story& story, double width) {
    double h = 0;
    for (auto& e : story) h += e->space_before() + e->wrap(width, 1e9).height() + e->space_after();
    return h + pdf_base::UNDERLINE_GAP;
}

}  // namespace

TimetableGrid timetable_grid(db::Session& s, const TimetableFilters& f) {
    services::pedagogy::SessionFilter filter;
    filter.annee_id = f.annee_id;
    filter.teacher_id = f.teacher_id;
    filter.group_id = f.group_id;
    filter.room_id = f.room_id;
    TimetableGrid grid;
    std::set<QString> slot_set;
    std::set<int> days;
    for (auto& session : services::pedagogy::reads::printed_sessions(s, filter)) {
        const QString slot = hhmm(session.start) + QLatin1Char('-') + hhmm(session.end);
        slot_set.insert(slot);
        days.insert(session.day);
        const QString who_where = session.teacher + QLatin1Char('\n') + session.room;
        grid.cells[{slot, session.day}] << session.group + QLatin1Char('\n') + who_where;
        grid.entries.push_back({std::move(session.group), slot, session.day, who_where, session.level_order,
                                std::move(session.level)});
    }
    // Two-digit hours: text order is the order of start, then end times.
    for (const auto& sl : slot_set) grid.time_slots << sl;
    grid.days.assign(days.begin(), days.end());
    return grid;
}

QString timetable_pdf(db::Session& s, const QString& path, const services::Actor& actor,
                      const TimetableFilters& f) {
    actor.require(perm::DOCUMENTS_VOIR);
    const auto grid = timetable_grid(s, f);

    std::vector<std::pair<Value, Value>> caption;
    if (filter_given(f.teacher_id))
        caption.emplace_back(tr("groups.teacher"),
                             services::pedagogy::get_teacher(s, *f.teacher_id).nom_complet());
    if (filter_given(f.group_id))
        caption.emplace_back(tr("groups.name"), services::pedagogy::reads::group(s, *f.group_id).nom_affiche);
    if (filter_given(f.room_id))
        caption.emplace_back(tr("pedagogy.room"), services::pedagogy::reads::room(s, *f.room_id).nom);

    pdf_base::Story story = pdf_base::header_flowables(s, tr("reports.timetable"), true);
    if (!caption.empty()) {
        story.push_back(pdf_base::kv_table(caption));
        story.push_back(std::make_unique<pdf_base::Spacer>(0, pdf_base::mm(3)));
    }

    const std::vector<int> days = grid.days.empty() ? std::vector<int>{1, 2, 3, 4, 5, 6} : grid.days;
    QStringList headers{tr("timetable.title")};
    for (int d : days) headers << tr("days." + QString::number(d));
    std::vector<Row> rows = week_rows(grid.time_slots, days, grid.cells);
    if (rows.empty()) {  // no session: one placeholder row
        rows.emplace_back(static_cast<std::size_t>(headers.size()), Value(QString()));
        rows.front().front() = Value(QStringLiteral("\u2014"));
    }
    auto week = pdf_base::data_table_mm(
        headers, rows, week_widths_mm(headers.front(), grid.time_slots, days.size()), week_cell_style());

    // The whole week when it stands on the first page; else a week per level, each from a page of
    // its own (running onto the next between its rows), or per group within a level whose week
    // has a row taller than a page.
    const double inset = pdf_base::mm(pdf_base::MARGIN_MM) + pdf_base::FRAME_PADDING;
    const double page_w = pdf_base::mm(pdf_base::paper_size_mm().height()) - 2 * inset;
    const double page_h = pdf_base::mm(pdf_base::paper_size_mm().width()) - 2 * inset;
    const auto fits = [&](pdf_base::Table& table, double room) {
        return table.wrap(page_w, room).height() <= room;
    };
    // Whether the table runs over pages between its rows, starting in `room`: no row of it is
    // taller than a page.
    const auto flows = [&](pdf_base::Table& table, double room) {
        std::unique_ptr<pdf_base::Element> rest;  // the part still to place (parts share the rows)
        pdf_base::Table* part = &table;
        while (!fits(*part, room)) {
            auto parts = part->split(page_w, room);
            if (parts.size() != 2) return false;
            rest = std::move(parts[1]);
            part = dynamic_cast<pdf_base::Table*>(rest.get());
            if (!part) return false;
            room = page_h;
        }
        return true;
    };
    const double under_header = page_h - story_height(story, page_w);
    if (grid.entries.empty() || fits(*week, under_header)) {
        story.push_back(std::move(week));
    } else {
        using Entries = std::vector<const TimetableGrid::Entry*>;
        const auto week_of = [&](const Entries& entries, bool with_group) {
            std::set<QString> slot_set;
            std::map<std::pair<QString, int>, QStringList> cells;
            for (const auto* e : entries) {
                slot_set.insert(e->slot);
                cells[{e->slot, e->day}] << (with_group ? e->group + QLatin1Char('\n') + e->text : e->text);
            }
            const QStringList times(slot_set.begin(), slot_set.end());
            return pdf_base::data_table_mm(headers, week_rows(times, days, cells),
                                           week_widths_mm(headers.front(), times, days.size()),
                                           week_cell_style());
        };
        const auto heading = [](const QString& text) {
            return std::make_unique<pdf_base::Paragraph>(pdf_base::esc(text), pdf_base::styles().h2);
        };
        std::map<std::pair<int, QString>, Entries> by_level;
        for (const auto& e : grid.entries) by_level[{e.level_order, e.level}].push_back(&e);
        bool first = true;
        for (const auto& [level, entries] : by_level) {
            // The first level shares its page with the document's header.
            const double room = (first ? under_header : page_h) - pdf_base::mm(15);
            if (!first) story.push_back(std::make_unique<pdf_base::PageBreak>());
            first = false;
            story.push_back(heading(level.second));
            auto level_week = week_of(entries, true);
            if (flows(*level_week, room)) {
                story.push_back(std::move(level_week));
                continue;
            }
            std::map<QString, Entries> by_group;
            for (const auto* e : entries) by_group[e->group].push_back(e);
            for (const auto& [name, own] : by_group) {
                story.push_back(heading(name));
                story.push_back(week_of(own, false));
            }
        }
    }

    write_document(s, actor, path,
                   [&](const QString& temporary) { pdf_base::build(temporary, std::move(story), true); },
                   {QStringLiteral("IMPRESSION"), QStringLiteral("SEANCES"), Value(),
                    Json{{"document", "emploi_du_temps"}}});
    return path;
}

}  // namespace darsova::reports::timetable_reports
