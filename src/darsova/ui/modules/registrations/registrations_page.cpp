/*
 * Lists the registrations of one school year, optionally narrowed to one level, and starts the
 * work on a student from there. The two combos are both the input and the output of refresh(): it
 * reads their choice, fetches the years, levels and rows together, then refills the combos and the
 * table. The actions on a row take the id held by the selected row, which is the student's, and
 * report to the context once their dialog has closed.
 */
#include "darsova/ui/modules/registrations/registrations_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/i18n/wording.h"
#include "darsova/services/pedagogy/structure_reads.h"
#include "darsova/services/registrations/reads.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/cell_texts.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/students/registration_wizard.h"
#include "darsova/ui/modules/students/student_file.h"

namespace darsova::ui::registrations {

namespace {

using Id = std::int64_t;

namespace rs_reads = services::registrations::reads;

// The order is that of cell[0] to cell[6] in refresh(): a column added or moved here must be added
// or moved there too.
const char* const COLUMNS[] = {"students.code",       "students.last_name", "students.first_name",
                               "registrations.level", "common.date",        "wizard.groups_col",
                               "common.status"};

using components::id_data;

}  // namespace

// Reads no registrations; the year combo and the table stay empty until refresh().
RegistrationsPage::RegistrationsPage(components::AppContext& context, QWidget* parent)
    : QWidget(parent), ctx(context) {
    setObjectName(QStringLiteral("Page"));
    const bool can_create = ctx.actor.can(perm::INSCRIPTIONS_CREER);
    auto* layout = new QVBoxLayout(this);
    btn_new = components::own_name(components::primary_button(i18n::tr("wizard.title")), "registrations_new");
    components::allow(btn_new, can_create);
    layout->addWidget(components::page_header(i18n::tr("nav.registrations"), {btn_new}));

    year = new QComboBox;
    year->setObjectName(QStringLiteral("registrations_year"));
    level = new QComboBox;
    level->setObjectName(QStringLiteral("registrations_level"));
    // Filled by refresh(), with the list.
    components::fill_combo(level, {}, i18n::tr("groups.all_levels"));
    auto* filters = new QHBoxLayout;
    filters->addWidget(year);
    filters->addWidget(level);
    filters->addStretch(1);
    layout->addLayout(filters);

    table = new components::DataTable(i18n::tr_all(COLUMNS));
    table->setObjectName(QStringLiteral("registrations_table"));
    layout->addWidget(table, 1);

    btn_add_subjects = new QPushButton(i18n::tr("wizard.add_subjects"));
    btn_add_subjects->setObjectName(QStringLiteral("registrations_add_subjects"));
    components::allow(btn_add_subjects, can_create);
    btn_open = new QPushButton(i18n::tr("students.open_file"));
    btn_open->setObjectName(QStringLiteral("registrations_open"));
    auto* actions = new QWidget;
    auto* flow = new components::FlowLayout(actions);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(btn_add_subjects);
    flow->addWidget(btn_open);
    layout->addWidget(actions);

    // Shared by both combos, and connected after the level combo got its first entry above, so
    // that building the page does not start a read.
    const auto reload = [this] { components::guarded(this, [this] { refresh(); }); };
    connect(year, &QComboBox::currentIndexChanged, this, reload);
    connect(level, &QComboBox::currentIndexChanged, this, reload);
    connect(btn_new, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { new_registration(); }); });
    connect(btn_add_subjects, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { add_subjects(); }); });
    connect(btn_open, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { open_student(); }); });
    // Takes the same path as the open button, through the selected row and not through the index
    // that was clicked.
    connect(table->view(), &QAbstractItemView::doubleClicked, this,
            [this] { components::guarded(this, [this] { open_student(); }); });
}

void RegistrationsPage::refresh() {
    // Everything is gathered here while the session is open; the widgets are touched only after
    // the read has succeeded.
    struct Read {
        std::vector<components::ComboItem> years, levels;
        std::optional<std::vector<rs_reads::RegistrationRow>> rows;  // none without a year
    };
    // The year shown: the one chosen, else the active year of the session on the first read.
    const QVariant chosen = year->currentData();
    // Stays invalid when no year is chosen and the session has no active one; the first year of
    // the list is then taken below.
    const QVariant wanted = chosen.isValid() ? chosen : ctx.year_id ? id_data(*ctx.year_id) : QVariant();
    // Invalid when the entry for all levels is chosen, which becomes an empty filter in the query.
    const QVariant nid = level->currentData();
    auto got = components::query(
        [&](db::Session& s) {
            // Lasts for the read alone; a second one further down covers the filling of the table.
            components::BusyCursor busy;
            Read r;
            for (const auto& y : services::pedagogy::reads::year_choices(s))
                r.years.push_back({y.label, id_data(y.id)});
            for (const auto& n : rs_reads::levels(s)) r.levels.push_back({n.code, id_data(n.id)});
            // The year that the combo will show once refilled.
            std::optional<Id> annee;
            // The wanted year may no longer be in the list. With the years 3, 2 and 1, wanting 2
            // gives 2, while wanting 9 falls back to 3, the first entry. The rows must belong to
            // the year that the combo displays.
            for (const auto& y : r.years)
                if (y.data == wanted) annee = y.data.toLongLong();
            if (!annee && !r.years.empty()) annee = r.years.front().data.toLongLong();
            // Without any year the rows stay unset, which is distinct from a year that has no
            // registrations and gives an empty list.
            if (!annee) return r;
            // Two queries whatever the number of registrations: the registrations with their
            // students and levels, then the year's active enrolments.
            r.rows = rs_reads::registration_rows(
                s, *annee, nid.isValid() ? std::optional<Id>(nid.toLongLong()) : std::nullopt);
            return r;
        },
        this);
    components::BusyCursor busy;
    // The combos keep their entries and choice after a failed read, so the user can try the same
    // year again.
    if (!got) {
        table->set_rows({});  // the list of a year that could not be read is not shown
        return;
    }
    // The wanted year is passed on so that the refilled combo shows the year whose rows were just
    // read.
    components::fill_combo(year, got->years, std::nullopt, wanted);
    components::fill_combo(level, got->levels, i18n::tr("groups.all_levels"));
    if (!got->rows) {
        table->set_rows({});
        return;
    }
    // A year's thousands of rows written straight into the table's cells, the texts moved in; the
    // days and statuses repeat from row to row and are made once each.
    auto& rows = *got->rows;
    // Kept outside the row function, so that the texts made for one row can serve the following
    // ones.
    components::CellTexts cells;
    const QString separator = i18n::list_separator();
    // Moving the texts empties each row as it is written, so a row can be used only once and the
    // read result must not be used afterwards.
    table->set_texts(rows.size(), [&](std::size_t i, QVariant& id, QString* cell) {
        auto& row = rows[i];
        // The student's id, not the registration's: it is what the wizard and the student file are
        // opened with.
        id = QVariant::fromValue<qlonglong>(row.eleve_id);
        cell[0] = std::move(row.code);
        cell[1] = std::move(row.nom);
        cell[2] = std::move(row.prenom);
        cell[3] = std::move(row.level);
        cell[4] = cells.date(row.date);
        cell[5] = row.groups.join(separator);
        cell[6] = cells.text(row.status, components::status_text);
    });
}

// No student is given, so the wizard starts without one. The page is reported as changed only when
// the wizard is accepted; a cancelled one leaves the list as it is.
void RegistrationsPage::new_registration() {
    students::RegistrationWizard wizard(ctx, std::nullopt, this);
    if (wizard.exec() == QDialog::Accepted) ctx.changed(this);
}

// The same wizard, opened for the student of the selected row; without a selection nothing
// happens.
void RegistrationsPage::add_subjects() {
    const QVariant id = table->selected_id();
    if (!id.isValid()) return;
    students::RegistrationWizard wizard(ctx, id.toLongLong(), this);
    if (wizard.exec() == QDialog::Accepted) ctx.changed(this);
}

void RegistrationsPage::open_student() {
    const QVariant id = table->selected_id();
    if (!id.isValid()) return;
    students::StudentFile file(ctx, id.toLongLong(), this);
    // The result of the dialog is not looked at, because work done inside the file can have
    // changed the data however it is closed.
    file.exec();
    ctx.changed(this);  // a group enrolment cancelled from the file leaves the list at once
}

}  // namespace darsova::ui::registrations
