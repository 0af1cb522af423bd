/*
 * Shows the searchable student list and starts what can be done with a student from it. The
 * constructor builds the filter row, the table and the action row, leaving the table empty until
 * refresh() runs. refresh() turns the filters into one search, reads rows and districts in a
 * single session, then fills the widgets. Actions on one student take their target from the
 * selected row through current() and do nothing without one. After a dialog or service call that
 * may have changed data, ctx.changed() is told, so the list can catch up.
 */
#include "darsova/ui/modules/students/students_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <map>

#include "darsova/database/stored_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/student_reports.h"
#include "darsova/services/students/reads.h"
#include "darsova/services/students/students.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/cell_texts.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/students/import_students_dialog.h"
#include "darsova/ui/modules/students/registration_wizard.h"
#include "darsova/ui/modules/students/student_file.h"
#include "darsova/ui/modules/students/student_form.h"

namespace darsova::ui::students {

namespace {

using components::named;

using Id = std::int64_t;
namespace stu = services::students;
namespace stu_reads = services::students::reads;

// Translation keys of the headings, in display order. refresh() fills the cells by position, so a
// column added or moved here needs the same change in its row vector: the eighth key,
// "students.district", heads the eighth value, row.district.
const char* const COLUMNS[] = {
    "students.code", "students.parent_cin_col", "students.last_name", "students.first_name",
    "students.sex",  "students.birthdate",      "students.phone",     "students.district",
    "common.status"};

// A plain button, enabled only for an actor holding `permission` (set once, never hidden).
QPushButton* action(const QString& text, const char* name, bool enabled) {
    auto* b = named(new QPushButton(text), name);
    components::allow(b, enabled);  // under a right
    return b;
}

}  // namespace

// Rights are read once, while the buttons are built, so a right changed later does not show on an
// open page. The filters are built before the table exists, which is why nothing in
// build_filters() may start a refresh.
StudentsPage::StudentsPage(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    setObjectName(QStringLiteral("Page"));
    const auto can = [this](const char* permission) {
        return ctx.actor.can(QString::fromLatin1(permission));
    };

    // own_name rather than named: the primary button keeps the object name its theme style depends
    // on, and gets this one beside it.
    btn_new = components::own_name(components::primary_button(i18n::tr("students.new")), "students_new");
    components::allow(btn_new, can(perm::ELEVES_CREER));
    btn_import = action(i18n::tr("students.import"), "students_import", can(perm::ELEVES_CREER));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.students"), {btn_import, btn_new}));
    layout->addWidget(build_filters());
    table = named(new components::DataTable(i18n::tr_all(COLUMNS), nullptr, false), "students_table");
    layout->addWidget(table, 1);
    layout->addWidget(build_actions());

    connect(btn_new, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { new_student(); }); });
    connect(btn_import, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { import_students(); }); });
    connect(table->view(), &QAbstractItemView::doubleClicked, this,
            [this] { components::guarded(this, [this] { open_file(); }); });
}

// Both combos are filled before their signals are connected. Filling a combo can change its
// current index, and a reload at that moment would reach refresh() while the table is not yet
// created.
QWidget* StudentsPage::build_filters() {
    auto* row = new QWidget;
    auto* filters = new QHBoxLayout(row);
    filters->setContentsMargins(0, 0, 0, 0);
    search = named(new QLineEdit, "students_search");
    search->setPlaceholderText(i18n::tr("students.search_hint"));
    search->setClearButtonEnabled(true);
    status = named(new QComboBox, "students_status");
    components::fill_combo(
        status, {{i18n::tr("status.ACTIF"), status::ACTIF}, {i18n::tr("status.ARCHIVE"), status::ARCHIVE}},
        i18n::tr("common.all"), status::ACTIF);
    quartier = named(new QComboBox, "students_district");
    components::fill_combo(quartier, {}, i18n::tr("students.all_districts"));  // filled by refresh()
    btn_search = named(new QPushButton(i18n::tr("common.search")), "students_search_button");
    filters->addWidget(search, 1);
    filters->addWidget(status);
    filters->addWidget(quartier);
    filters->addWidget(btn_search);

    // One handler for four signals. Typing alone does not search: the text counts once Enter or
    // the button is pressed, while a new status or district reloads at once, taking along whatever
    // text is in the box by then.
    const auto reload = [this] { components::guarded(this, [this] { refresh(); }); };
    connect(search, &QLineEdit::returnPressed, this, reload);
    connect(btn_search, &QPushButton::clicked, this, reload);
    connect(status, &QComboBox::currentIndexChanged, this, reload);
    connect(quartier, &QComboBox::currentIndexChanged, this, reload);
    return row;
}

// Opening the file needs no right of its own here, so that button is enabled for everyone; the
// others each depend on one permission.
QWidget* StudentsPage::build_actions() {
    const auto can = [this](const char* permission) {
        return ctx.actor.can(QString::fromLatin1(permission));
    };
    btn_open = action(i18n::tr("students.open_file"), "students_open", true);
    btn_enroll = action(i18n::tr("students.enroll"), "students_enroll", can(perm::INSCRIPTIONS_CREER));
    btn_edit = action(i18n::tr("common.edit"), "students_edit", can(perm::ELEVES_MODIFIER));
    btn_archive = action(i18n::tr("students.archive_toggle"), "students_archive", can(perm::ELEVES_ARCHIVER));
    btn_print = action(i18n::tr("students.print_sheet"), "students_print", can(perm::DOCUMENTS_VOIR));
    btn_export = action(i18n::tr("common.export_excel"), "students_export", can(perm::DOCUMENTS_EXPORTER));

    auto* row = new QWidget;
    auto* flow = new components::FlowLayout(row);
    flow->setContentsMargins(0, 0, 0, 0);
    // Pairs each button with its handler, in display order. The loop copies the member pointer
    // into the lambda, because this local array is gone by the time a button is clicked.
    const std::pair<QPushButton*, void (StudentsPage::*)()> buttons[] = {
        {btn_open, &StudentsPage::open_file},    {btn_enroll, &StudentsPage::enroll},
        {btn_edit, &StudentsPage::edit},         {btn_archive, &StudentsPage::toggle_archive},
        {btn_print, &StudentsPage::print_sheet}, {btn_export, &StudentsPage::export_list}};
    for (const auto& [button, slot] : buttons) {
        flow->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [this, slot = slot] { components::guarded(this, [this, slot] { (this->*slot)(); }); });
    }
    return row;
}

// The filters are read from the widgets first, before the district combo is refilled further down.
void StudentsPage::refresh() {
    stu::StudentSearch filter;
    filter.text = search->text();
    // The "all" entry carries no data, so it leaves the status unset and the search unrestricted;
    // the district filter below works the same way.
    filter.status = status->currentData().isValid() ? std::optional<QString>(status->currentData().toString())
                                                    : std::nullopt;
    if (quartier->currentData().isValid()) filter.quartier_id = quartier->currentData().toLongLong();

    // Carries plain values out of the read, so that the widgets are changed only after it has
    // succeeded.
    struct Read {
        std::vector<components::ComboItem> districts;
        std::vector<components::TableRow> rows;
    };
    const auto got = components::query(
        [&](db::Session& s) {
            // Inside the read, so that the cursor is back before any message box.
            components::BusyCursor busy;
            Read r;
            // The search first, the session's first read: see typed_walk.h.
            const auto found = stu_reads::student_rows(s, filter, walk_);
            // Every district, active or not, since archived students may live in one.
            for (const auto& d : stu_reads::districts(s))
                r.districts.push_back({d.label, QVariant::fromValue<qlonglong>(d.id)});
            // The fixed texts once, not once per row.
            const QString male = i18n::tr("students.male"), female = i18n::tr("students.female");
            components::CellTexts statuses;
            r.rows.reserve(found.size());
            for (const auto& row : found) {
                const auto& e = row.eleve;
                // The row is keyed by the database identifier, which current() later gets back
                // from selected_id() and new_student() passes to select_id().
                r.rows.emplace_back(
                    e.id, std::vector<i18n::Value>{
                              e.code,
                              row.parent_cin ? components::text_cell(row.parent_cin) : i18n::Value(),
                              e.nom,
                              e.prenom,
                              e.sexe == QLatin1String("M") ? male : female,
                              components::text_cell(components::fmt_date(e.date_naissance)),
                              components::phone_cell(e.telephone),
                              components::text_cell(row.district),
                              statuses.text(e.statut, components::status_text),
                          });
            }
            return r;
        },
        this);
    // After a failed read the former rows and districts stay on display.
    if (!got) return;
    components::fill_combo(quartier, got->districts, i18n::tr("students.all_districts"));
    components::BusyCursor busy;
    table->set_rows(got->rows);
}

// Gives the identifier of the selected row, or nothing when no row is selected.
std::optional<Id> StudentsPage::current() const {
    const QVariant id = table->selected_id();
    if (!id.isValid()) return std::nullopt;
    return id.toLongLong();
}

void StudentsPage::new_student() {
    StudentForm form(ctx, std::nullopt, this);
    if (form.exec() != QDialog::Accepted) return;
    ctx.changed(this);
    // Selected only after ctx.changed(), since the new student has no row in the list as it stood
    // before the dialog.
    if (const auto saved = form.saved_id()) table->select_id(*saved);
}

void StudentsPage::edit() {
    const auto id = current();
    if (!id) return;
    StudentForm form(ctx, *id, this);
    if (form.exec() == QDialog::Accepted) ctx.changed(this);
}

void StudentsPage::import_students() {
    ImportStudentsDialog dialog(ctx, this);
    if (dialog.exec() == QDialog::Accepted) ctx.changed(this);
}

void StudentsPage::open_file() {
    if (const auto id = current()) open_student(*id);
}

// Takes the identifier directly, so a file can be opened without a selected row.
void StudentsPage::open_student(std::int64_t eid) {
    StudentFile file(ctx, eid, this);
    file.exec();
    ctx.changed(this);  // whatever was changed from the file shows at once
}

void StudentsPage::enroll() {
    const auto id = current();
    if (!id) return;
    RegistrationWizard wizard(ctx, *id, this);
    if (wizard.exec() == QDialog::Accepted) ctx.changed(this);
}

// The direction comes from a fresh read, not from the status shown in the list, which may be out
// of date.
void StudentsPage::toggle_archive() {
    const auto id = current();
    if (!id) return;
    // Required: a student that cannot be read is reported once, and nothing is asked or changed.
    const auto found =
        components::query([&](db::Session& s) { return stu_reads::archive_toggle(s, *id); }, this, true);
    if (!*found) {
        ctx.changed(this);  // gone meanwhile: the list shows it
        return;
    }
    // The direction the user confirms is the one sent. If someone else archives the student while
    // the question is open, the call still asks for archived and does not flip the student back.
    const bool archive = (*found)->archive;
    const i18n::Params name{{QStringLiteral("name"), (*found)->name}};
    if (!components::confirm(
            this, i18n::tr(archive ? "students.confirm_archive" : "students.confirm_reactivate", name)))
        return;
    if (components::run_service(this,
                                [&](db::Session& s) { stu::set_student_status(s, ctx.actor, *id, archive); }))
        ctx.changed(this);
}

// For student 42 the suggested name is fiche_eleve_42.pdf. The callback holds its own copies of
// the identifier and the actor, so it does not depend on the selection staying the same.
void StudentsPage::print_sheet() {
    const auto id = current();
    if (!id) return;
    // Named after the database identifier, not the student code.
    components::print_pdf(this, i18n::tr("students.print_sheet"),
                          QStringLiteral("fiche_eleve_%1.pdf").arg(*id),
                          [id = *id, actor = ctx.actor](db::Session& s, const QString& path) {
                              return reports::student_reports::student_sheet_pdf(s, id, path, actor);
                          });
}

// Works from the table as last loaded, not from a new search: text typed in the search box but not
// yet submitted has no effect on the export.
void StudentsPage::export_list() {
    components::export_shown_rows(this, ctx.actor, *table, QStringLiteral("ELEVES"),
                                  QStringLiteral("eleves.xlsx"), i18n::tr("nav.students"));
}

}  // namespace darsova::ui::students
