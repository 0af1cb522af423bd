/*
 * Lays out two stacked tables, the transport groups above and the students of the selected group
 * below, with a student search between them and action buttons under each. Control runs through
 * the selection: a change of current row in the upper table calls load_students(), and
 * find_student() counts on that when it selects a group. Reads go through components::query, and
 * each result is tested before its rows are used. The buttons pass the tab itself to the group
 * actions, which work on it through its public accessors.
 */
#include "darsova/ui/modules/transport/groups_tab.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/services/transport/screen_reads.h"
#include "darsova/services/transport/transport.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/list_split.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/plain_tooltip.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/transport/group_actions.h"
#include "darsova/ui/modules/transport/transport_page.h"

namespace darsova::ui::transport {

namespace {

using components::named;
namespace ts = services::transport;
namespace ts_reads = services::transport::reads;

// The lines of the search's result in sight at once, at the most.
constexpr qsizetype FOUND_LINES = 3;

// A line of the search result, the group it names, if any, and the student's row in that
// group's list.
struct FoundLine {
    QString text;
    std::optional<std::int64_t> group_id;
    // Takes either form of identifier the students table uses, a registration's number or a
    // student_key(); left invalid when group_id is empty.
    QVariant row_id;
};

}  // namespace

// The prefix keeps two kinds of identifier apart in one table. Registration 42 has the number 42
// as its row identifier, while student 42 without a registration in the group has the text "E42",
// so neither can be taken for the other.
QVariant GroupsTab::student_key(std::int64_t eleve_id) {
    return QVariant(QStringLiteral("E") + QString::number(eleve_id));
}

QVariant GroupsTab::selected_group_id() const {
    return table->selected_id();
}

// Shows a message when no group is selected, so it suits an action about to run;
// selected_group_id() answers the same question silently.
std::optional<std::int64_t> GroupsTab::chosen_group() {
    return selected_row(this, table);
}

QVariant GroupsTab::selected_student() const {
    return students->selected_id();
}

// When this changes the current row, the constructor's connection reloads the students as well.
void GroupsTab::select_group(std::int64_t group_id) {
    table->select_id(group_id);
}

GroupsTab::GroupsTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    const bool manage = ctx.actor.can(perm::TRANSPORT_GERER);
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);

    // Each list carries the actions on what it lists, one row under it: the group's under the
    // groups, the enrolments' under the students served.
    auto* groups_pane = new QWidget(splitter);
    auto* groups_layout = new QVBoxLayout(groups_pane);
    groups_layout->setContentsMargins(0, 0, 0, 0);
    table = named(
        new components::DataTable(i18n::tr_all({"transport.group", "students.district", "transport.driver",
                                                "transport.vehicle", "groups.capacity", "groups.enrolled",
                                                "groups.available", "groups.fee", "common.status"}),
                                  groups_pane),
        "transport_groups_table");
    groups_layout->addWidget(table, 1);
    splitter->addWidget(groups_pane);

    auto* pane = new QWidget(splitter);
    auto* pane_layout = new QVBoxLayout(pane);
    pane_layout->setContentsMargins(0, 0, 0, 0);
    auto* title_row = new QHBoxLayout;
    students_title = new QLabel(i18n::tr("transport.beneficiaries"), pane);
    students_title->setObjectName(QStringLiteral("SectionTitle"));
    students_title->setToolTip(components::plain_tooltip(i18n::tr("transport.intro")));
    find = components::own_name(named(new QLineEdit(pane), "SearchBox"), "transport_find");
    find->setClearButtonEnabled(true);
    find->setMinimumWidth(320);
    find->setPlaceholderText(i18n::tr("transport.find_student_hint"));
    find->setToolTip(components::plain_tooltip(i18n::tr("transport.find_student_hint")));
    btn_find = named(new QPushButton(i18n::tr("common.search"), pane), "transport_find_button");
    title_row->addWidget(students_title);
    title_row->addStretch(1);
    title_row->addWidget(find);
    title_row->addWidget(btn_find);
    pane_layout->addLayout(title_row);
    // Student names are data: shown as typed, never read as markup. A search that finds many
    // students keeps the list below in sight: its lines scroll past the first few.
    find_box = named(new QScrollArea(pane), "transport_find_box");
    find_box->setFrameShape(QFrame::NoFrame);
    find_box->setWidgetResizable(true);
    // The label wraps its lines to the viewport's width, so there is nothing to scroll sideways.
    find_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    find_box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    find_result = components::own_name(named(new QLabel(find_box), "Info"), "transport_find_result");
    find_result->setTextFormat(Qt::PlainText);
    find_result->setWordWrap(true);
    find_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    find_box->setWidget(find_result);
    find_result->hide();
    find_box->hide();
    pane_layout->addWidget(find_box);
    students =
        named(new components::DataTable(i18n::tr_all({"students.code", "nav.students", "students.phone",
                                                      "common.status", "groups.fee", "common.start"}),
                                        pane, false),
              "transport_students_table");
    pane_layout->addWidget(students, 1);
    splitter->addWidget(pane);
    // The groups, one a district and found by the search below, take the rows they need up to a
    // third of the height; the students of the one chosen, thirty and more, the rest.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    new components::ListSplit(splitter, ctx, QStringLiteral("transport_groups"), {groups_pane, {table}, 1},
                              {pane, {students}, 2});
    layout->addWidget(splitter, 1);

    // The button is made without a parent. It gets one in bar() below, so a new button must also
    // be listed in one of the bar() calls, or it appears nowhere and no parent deletes it.
    const auto button = [this](const char* key, const char* name, bool enabled, bool primary = false) {
        QPushButton* b = primary ? components::primary_button(i18n::tr(key)) : new QPushButton(i18n::tr(key));
        components::allow(named(b, name), enabled);  // under a right
        return b;
    };
    btn_new =
        components::own_name(button("transport.new_group", "Primary", manage, true),  // the theme's name
                             "transport_new_group");
    btn_edit = button("transport.edit_group", "transport_edit_group", manage);
    btn_assign = button("transport.assign_driver", "transport_assign", manage);
    btn_enroll_all = button("transport.enroll_beneficiaries", "transport_enroll_all", manage);
    btn_enroll = button("transport.enroll_student", "transport_enroll", manage);
    btn_unenroll = button("transport.unenroll", "transport_unenroll", manage);
    btn_toggle = button("transport.toggle_close", "transport_toggle", manage);
    // Printing hangs on its own right, so a user who may not manage transport can still have this
    // button enabled.
    btn_print = button("transport.print_passengers", "transport_print_passengers",
                       ctx.actor.can(perm::DOCUMENTS_VOIR));
    const auto bar = [](QWidget* under, QBoxLayout* into, std::initializer_list<QPushButton*> buttons) {
        auto* row = new QWidget(under);
        auto* flow = new components::FlowLayout(row);
        flow->setContentsMargins(0, 0, 0, 0);
        for (QPushButton* b : buttons) {
            b->setParent(row);
            flow->addWidget(b);
        }
        into->addWidget(row);
    };
    bar(groups_pane, groups_layout, {btn_new, btn_edit, btn_assign, btn_toggle, btn_print});
    bar(pane, pane_layout, {btn_enroll_all, btn_enroll, btn_unenroll});

    // Turns a function taking the tab into a slot without parameters, which lets the signals' own
    // arguments (the clicked flag, the row indexes) be dropped. fn is captured by value because
    // the slot outlives this constructor.
    const auto slot = [this](auto fn) {
        return [this, fn] { components::guarded(this, [this, fn] { fn(*this); }); };
    };
    // This binds to the selection model the view has at this moment. Calling setModel() on the
    // view later would give it a new one, and the students would stop following the selected
    // group.
    connect(table->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            slot([](GroupsTab& t) { t.load_students(); }));
    connect(find, &QLineEdit::returnPressed, this, slot([](GroupsTab& t) { t.find_student(); }));
    connect(btn_find, &QPushButton::clicked, this, slot([](GroupsTab& t) { t.find_student(); }));
    connect(btn_new, &QPushButton::clicked, this, slot(&group_actions::new_group));
    connect(btn_edit, &QPushButton::clicked, this, slot(&group_actions::edit_group));
    connect(btn_assign, &QPushButton::clicked, this, slot(&group_actions::assign));
    connect(btn_enroll_all, &QPushButton::clicked, this, slot(&group_actions::enroll_all));
    connect(btn_enroll, &QPushButton::clicked, this, slot(&group_actions::enroll));
    connect(btn_unenroll, &QPushButton::clicked, this, slot(&group_actions::unenroll));
    connect(btn_toggle, &QPushButton::clicked, this, slot(&group_actions::toggle));
    connect(btn_print, &QPushButton::clicked, this, slot(&group_actions::print_list));
}

void GroupsTab::refresh() {
    const auto year = ctx.year_id;
    const auto rows = components::query(
        [&](db::Session& s) {
            components::BusyCursor busy;
            // Each distinct status is turned into text once per read: forty groups sharing two
            // statuses cost two calls of status_text(), not forty.
            std::map<QString, QString> status_texts;
            std::vector<components::TableRow> out;
            for (const auto& r : ts::transport_group_rows(s, year)) {
                const auto& g = r.groupe;
                auto status = status_texts.find(g.statut);
                if (status == status_texts.end())
                    status = status_texts.emplace(g.statut, components::status_text(g.statut)).first;
                std::vector<i18n::Value> cells;
                // Nine cells, pushed in the order of the nine headings given in the constructor; a
                // column added or moved there must change here too.
                cells.reserve(9);
                cells.emplace_back(r.label);
                cells.push_back(components::text_cell(r.quartier));
                cells.push_back(components::text_cell(r.chauffeur));
                cells.push_back(components::text_cell(r.vehicule));
                cells.emplace_back(static_cast<long long>(g.capacite_maximale));
                cells.emplace_back(r.inscrits);
                // Places left are capacity less enrolled: 15 with 12 enrolled gives 3. Nothing
                // clamps the result, so 15 with 17 enrolled shows -2.
                cells.emplace_back(static_cast<long long>(g.capacite_maximale) - r.inscrits);
                // The amount is the row's tarif, not the group's own tarif_mensuel. Without one
                // the cell holds an empty value rather than a zero amount.
                cells.push_back(r.tarif ? i18n::Value(components::fmt_money(*r.tarif)) : i18n::Value());
                cells.push_back(status->second);
                out.emplace_back(g.id, std::move(cells));
            }
            return out;
        },
        this);
    if (rows) table->set_rows(std::move(*rows));
    // Called outright, since the selection signal does not fire when the current row stays the
    // same, and the students may have changed all the same.
    load_students();
}

void GroupsTab::load_students() {
    const QVariant group = table->selected_id();
    if (!group.isValid()) {
        // Without this, the students of the group selected before would stay listed under no
        // group.
        students->set_rows(std::vector<components::TableRow>{});
        return;
    }
    const auto year = ctx.year_id;
    const auto rows = components::query(
        [&](db::Session& s) {
            components::BusyCursor busy;
            const QString enrolled = i18n::tr("transport.enrolled_flag");
            const QString not_enrolled = i18n::tr("transport.not_enrolled");
            std::vector<components::TableRow> out;
            for (const auto& b : ts::group_beneficiaries(s, group.toLongLong(), year)) {
                std::vector<i18n::Value> cells;
                cells.reserve(6);
                cells.emplace_back(b.eleve.code);
                cells.emplace_back(b.eleve.nom_complet());
                cells.push_back(components::phone_cell(b.eleve.telephone));
                // A registration in this group fills all six columns, and its own identifier
                // becomes the row's. The fee and start date shown are the registration's, not the
                // group's.
                if (b.inscription) {
                    cells.emplace_back(enrolled);
                    cells.emplace_back(components::fmt_money(b.inscription->tarif_mensuel));
                    cells.emplace_back(components::fmt_date(b.inscription->date_debut));
                    out.emplace_back(b.inscription->id, std::move(cells));
                } else {
                    // A student without a registration here gets four cells, leaving fee and start
                    // without a value. If he is registered elsewhere, the other group follows in
                    // brackets, as in "enrolled (B)" for a group B.
                    cells.emplace_back(b.other_group ? enrolled + QStringLiteral(" (") + *b.other_group +
                                                           QLatin1Char(')')
                                                     : not_enrolled);
                    out.emplace_back(student_key(b.eleve.id), std::move(cells));
                }
            }
            return out;
        },
        this);
    // Unlike refresh(), a failed read empties the table: rows kept here could belong to the group
    // selected before, under the new one's selection.
    students->set_rows(rows ? std::move(*rows) : std::vector<components::TableRow>{});
}

void GroupsTab::find_student() {
    const QString text = find->text().trimmed();
    if (text.isEmpty()) {
        find_result->hide();
        find_box->hide();
        return;
    }
    const auto lines = components::query(
        [&](db::Session& s) {
            components::BusyCursor busy;
            std::vector<FoundLine> out;
            for (const auto& r : ts_reads::find_students(s, ctx.actor, text, 10, ctx.year_id)) {
                const QString name = r.eleve.nom_complet();
                // A student without a group still gets a line, but with no identifiers, so the
                // selection loop at the end passes over him.
                if (!r.group_id) {
                    out.push_back(
                        {i18n::tr("transport.find_no_group", {{QStringLiteral("name"), name}}), {}, {}});
                    continue;
                }
                const QString state =
                    i18n::tr(r.enrolled ? "transport.enrolled_flag" : "transport.not_enrolled");
                // The row identifier must be built as load_students() builds it, or the
                // select_id() on the students table would look for a row that is not there:
                // registration 87 gives 87, and student 42 without one gives "E42".
                out.push_back(
                    {i18n::tr(
                         "transport.find_line",
                         {{QStringLiteral("name"), name},
                          {QStringLiteral("group"), r.group},
                          {QStringLiteral("driver"), r.driver ? *r.driver : i18n::tr("transport.no_driver")},
                          {QStringLiteral("vehicle"), r.plate ? *r.plate : i18n::tr("transport.no_vehicle")},
                          {QStringLiteral("state"), state}}),
                     r.group_id,
                     r.registration_id ? QVariant::fromValue<qlonglong>(*r.registration_id)
                                       : student_key(r.eleve.id)});
            }
            return out;
        },
        this);
    // After a failed read the previous result and the selection stay as they were.
    if (!lines) return;
    // A line opening on a Latin name would otherwise be laid out left to right in Arabic.
    const QString lead = isRightToLeft() ? QStringLiteral("\u200F") : QString();
    QStringList texts;
    for (const auto& l : *lines) texts << lead + l.text;
    find_result->setText(texts.isEmpty() ? i18n::tr("transport.find_none") : texts.join(QLatin1Char('\n')));
    // Label and box are shown before measuring, because a hidden box may not have its real width
    // yet.
    find_result->show();
    // As tall as its lines up to the first few; past them it scrolls.
    find_box->show();
    const int width = find_box->viewport()->width();
    // Wrapped text needs the height for the actual width; the size hint serves while the viewport
    // has no width.
    const int full = find_result->hasHeightForWidth() && width > 0 ? find_result->heightForWidth(width)
                                                                   : find_result->sizeHint().height();
    // At least one, because the "none found" text takes a line although texts is empty.
    const qsizetype count = std::max<qsizetype>(texts.size(), 1);
    // Takes off one line height for each result past the third. Five results at 16 pixels a line
    // measure 80, lose 32 and leave a box of 48. Wrapped lines are not counted here, so if one of
    // the five wraps, the full height is 96 and the box 64.
    const int past =
        QFontMetrics(find_result->font()).lineSpacing() * int(count - std::min(count, FOUND_LINES));
    find_box->setFixedHeight(std::max(full - past, 0));
    // The first result with a group wins, in the order the service returned them. When no result
    // has a group, the selection does not move.
    for (const auto& l : *lines)
        if (l.group_id) {
            // The group must come first: its signal is handled before select_id() returns, so the
            // students table is already refilled when the next call looks for the row.
            table->select_id(*l.group_id);
            // Selecting the group read its students: the one found is chosen among them, in sight,
            // ready for the enrolment buttons.
            students->select_id(l.row_id);
            break;
        }
}

}  // namespace darsova::ui::transport
