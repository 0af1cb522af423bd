/*
 * Fills a group list and a student list, shows the chosen group's ranked averages in a table and
 * prints the chosen student's transcript. Refreshing reads both lists in one query and then loads
 * the averages; choosing another group repeats only that last step. The two lists are independent:
 * the student printed need not belong to the group on show.
 */
#include "darsova/ui/modules/assessments/averages_tab.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdint>
#include <optional>

#include "darsova/i18n/translation.h"
#include "darsova/reports/pedagogy_reports.h"
#include "darsova/services/assessments/evaluations.h"
#include "darsova/services/assessments/reads.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/assessments/assessment_values.h"
#include "darsova/ui/modules/assessments/choice_items.h"

namespace darsova::ui::assessments {

namespace {

using components::guarded;
using components::named;
using Id = std::int64_t;
namespace assess_reads = services::assessments::reads;

}  // namespace

AveragesTab::AveragesTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    auto* layout = new QVBoxLayout(this);
    group = named(new QComboBox(this), "averages_group");
    auto* hint = new QLabel(i18n::tr("assessments.average_hint"), this);
    hint->setObjectName(QStringLiteral("Muted"));
    table = named(
        new components::DataTable(QStringList{QStringLiteral("#")} +
                                      i18n::tr_all({"students.code", "nav.students", "assessments.average"}),
                                  this),
        "averages_table");
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(i18n::tr("assessments.transcript_for"), this);
    student = named(new QComboBox(this), "averages_student");
    student->setMinimumWidth(300);
    // Its width comes from the row it stretches in, never from measuring each of its entries
    // again after every refill.
    student->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With the size policy above, the width hint comes from these 30 characters and not from the
    // entries.
    student->setMinimumContentsLength(30);
    // Up to 2,000 students: found by typing any part of a code or a name.
    student->setEditable(true);
    // Without this, pressing Enter on unmatched text would add it as an entry that carries no
    // student identifier.
    student->setInsertPolicy(QComboBox::NoInsert);
    // An editable combo has a completer and a plain one returns null, so these calls must stay
    // after setEditable(true).
    student->completer()->setCompletionMode(QCompleter::PopupCompletion);
    student->completer()->setFilterMode(Qt::MatchContains);
    student->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    btn_print = named(new QPushButton(i18n::tr("assessments.print_transcript"), this), "averages_print");
    components::allow(btn_print, ctx.actor.can(perm::DOCUMENTS_VOIR));
    row->addWidget(label);
    row->addWidget(student, 1);
    row->addWidget(btn_print);
    layout->addWidget(group);
    layout->addWidget(hint);
    layout->addWidget(table, 1);
    layout->addLayout(row);

    // Connected once the layout is complete, so load() finds the table in place whenever the
    // signal comes.
    connect(group, &QComboBox::currentIndexChanged, this, [this] { guarded(this, [this] { load(); }); });
    connect(btn_print, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { print_transcript(); }); });
}

void AveragesTab::refresh() {
    const auto lists = components::query([&](db::Session& s) {
        components::BusyCursor busy;
        return std::pair{assess_reads::group_choices(s, ctx.year_id), assess_reads::transcript_students(s)};
    });
    // A failed query leaves no lists: both combos are then filled with nothing, and load() empties
    // the table for want of a group.
    components::fill_combo(group, lists ? choice_items(lists->first) : std::vector<components::ComboItem>{});
    components::fill_combo(student,
                           lists ? choice_items(lists->second) : std::vector<components::ComboItem>{});
    // Called outright because a refill that ends on the same index need not signal a change, and
    // the averages may have moved even though the group has not.
    load();
}

void AveragesTab::load() {
    const QVariant chosen = group->currentData();
    // Starts empty and is set on every path, so with no group or after a failed read the table
    // never keeps the previous group's averages.
    std::vector<components::TableRow> rows;
    if (chosen.isValid()) {
        const Id gid = chosen.toLongLong();
        const auto ranked =
            components::query([&](db::Session& s) { return services::assessments::group_averages(s, gid); });
        if (ranked) {
            rows.reserve(ranked->size());
            // The rank is the row's place in the order the service returns, counted from 1. Equal
            // averages still get successive numbers: two students at 14.50 after two others show 3
            // and 4.
            int position = 0;
            for (const auto& r : *ranked)
                rows.emplace_back(r.inscription_id,
                                  std::vector<i18n::Value>{++position, r.code, r.nom, fmt_or_dash(r.note)});
        }
    }
    table->set_rows(std::move(rows));
}

void AveragesTab::print_transcript() {
    const QVariant chosen = student->currentData();
    // An empty list has no current data, and there is then nothing to print.
    if (!chosen.isValid()) return;
    const Id eleve = chosen.toLongLong();
    // A readable name: the student's code, the start of the entry's text.
    const QString code = student->itemText(student->currentIndex()).section(QStringLiteral(" — "), 0, 0);
    // An entry starting "A12 — " gives the name "releve_A12".
    components::print_pdf(
        this, i18n::tr("assessments.print_transcript"), QStringLiteral("releve_") + code,
        [eleve, year = ctx.year_id, actor = ctx.actor](db::Session& s, const QString& path) {
            // The student, year and actor are captured by value, so the report does not depend on
            // the tab's later state.
            return reports::pedagogy_reports::transcript_pdf(s, eleve, year, path, actor);
        });
}

}  // namespace darsova::ui::assessments
