/*
 * Leads the user through five stacked pages (student, year and level, subjects, groups, recap) and
 * then enrols the student in the chosen groups with one service call. Going forward, next() checks
 * the current page, fills the following one from the database and only then shows it. The student,
 * the ticked subjects, the group of each subject and the reductions are held in members, because
 * the lists and tables showing them are rebuilt on each pass; stepping back therefore keeps them.
 * The enrolment itself is written by validate() alone, from the last page.
 */
#include "darsova/ui/modules/students/registration_wizard.h"

#include <QAbstractItemView>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QTableWidgetItem>
#include <algorithm>
#include <set>

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/i18n/wording.h"
#include "darsova/services/pedagogy/structure_reads.h"
#include "darsova/services/registrations/enrolments.h"
#include "darsova/services/registrations/reads.h"
#include "darsova/services/students/reads.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/lookup_field.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/plain_tooltip.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/students/group_columns.h"
#include "darsova/ui/modules/students/student_form.h"

namespace darsova::ui::students {

namespace {

using Id = RegistrationWizard::Id;
namespace rs = services::registrations;
namespace rs_reads = services::registrations::reads;

// Used for the total in the heading only. The pages are added one by one in the constructor, so a
// new page means changing this number, the stack and the numbered "wizard.stepN" texts together.
constexpr int STEPS = 5;

using components::id_data;

QString schedule_text(const std::vector<rs_reads::WeeklySession>& sessions, const QStringList& days) {
    QStringList parts;
    for (const auto& se : sessions) {
        // Days are numbered from 1 and the list from 0: day 1 reads days[0], day 7 reads days[6].
        // A number outside 1 to 7 gives an empty name and keeps the hours, rather than reading
        // past the list.
        const QString day = se.day >= 1 && se.day <= 7 ? days[se.day - 1] : QString();
        parts << day + QLatin1Char(' ') + components::fmt_time_range(se.start, se.end);
    }
    return parts.join(i18n::list_separator());
}

// The groups of a subject shown whole across the step: the names (the group's, the teacher's)
// share the width the timetable, room, status and figures leave, cut at their end only when even the
// widest dialog the screen takes cannot show them (the whole text is the cell's tool tip), every
// row is as tall as its reduction field, and the table as tall as its rows (the step scrolls, not
// the table). Nothing then needs sideways scrolling and no field spills over the next row.
void fit_groups_table(QTableWidget* table) {
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Columns 0 and 1 are the group's and the teacher's names, the first two headers set in
    // fill_groups(); a change of order there must be followed here.
    share_group_columns(table, {0, 1});
}

}  // namespace

RegistrationWizard::RegistrationWizard(components::AppContext& context, std::optional<Id> chosen,
                                       QWidget* parent)
    : QDialog(parent), ctx(context), eleve_id(chosen) {
    setWindowTitle(i18n::tr("wizard.title"));
    components::fit_dialog(this, 980, 640);

    auto* layout = new QVBoxLayout(this);
    step_lbl = new QLabel;
    step_lbl->setObjectName(QStringLiteral("PageTitle"));
    components::own_name(step_lbl, "wizard_step");
    stack = components::named(new QStackedWidget, "wizard_steps");
    layout->addWidget(step_lbl);
    layout->addWidget(stack, 1);

    btn_cancel = components::named(new QPushButton(i18n::tr("common.cancel")), "wizard_cancel");
    btn_prev = components::named(new QPushButton(i18n::tr("wizard.previous")), "wizard_previous");
    btn_next = components::own_name(components::primary_button(i18n::tr("wizard.next")), "wizard_next");
    // Enter finishes a field; it never moves the wizard on.
    for (auto* b : {btn_cancel, btn_prev, btn_next}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btn_cancel);
    buttons->addStretch(1);
    buttons->addWidget(btn_prev);
    buttons->addWidget(btn_next);
    layout->addLayout(buttons);
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_prev, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { previous(); }); });
    connect(btn_next, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { next(); }); });

    // The order of these calls gives each page its index in the stack, and go() uses the step
    // constants as that index, so both must stay in the same order. Every page is built up front
    // because the fill methods write into its widgets.
    stack->addWidget(page_student());
    stack->addWidget(page_year());
    stack->addWidget(page_subjects());
    stack->addWidget(page_groups());
    stack->addWidget(page_recap());
    go(StudentStep);
    // A student given by the caller makes the first step needless: the year page is filled for
    // them and shown at once. The student page stays reachable with the previous button.
    if (eleve_id) {
        fill_year_page();
        go(YearStep);
    }
}

// Shows page i and adapts the heading and the buttons, nothing more: it neither reads nor checks,
// so the caller must have filled the page first. Pages count from 0 and the heading from 1, so i =
// 2 shows step 3 and the text "wizard.step3".
void RegistrationWizard::go(int i) {
    stack->setCurrentIndex(i);
    step_lbl->setText(
        i18n::tr("wizard.step", {{QStringLiteral("n"), i + 1}, {QStringLiteral("total"), STEPS}}) +
        QStringLiteral(" \u2014 ") + i18n::tr(QStringLiteral("wizard.step%1").arg(i + 1)));
    btn_prev->setEnabled(i > 0);
    // The same button serves both purposes: on the recap page it is labelled as the validation,
    // and next() then takes its default branch.
    btn_next->setText(i18n::tr(i == RecapStep ? "wizard.validate" : "wizard.next"));
}

// Goes back without checking anything, so an incomplete page never holds the user. The year, the
// level and the group choices need no saving here: the first two stay in their lists, and the last
// are recorded as they are made.
void RegistrationWizard::previous() {
    const int step = stack->currentIndex();
    // The ticks of the subjects step are what it holds when the user comes forward again.
    if (step == SubjectsStep) selected_subjects = ticked_subjects();
    go(std::max(step - 1, 0));
    // next() takes the student from the selected row, yet a wizard opened for a given student has
    // never selected one in the table. Selecting it here lets the user go forward again with the
    // same student.
    if (stack->currentIndex() == StudentStep) show_chosen_student();
}

// Returns the ids in the order of the list, which becomes the order of the group tables and of the
// recap. The test on the flag leaves out the lines without a box: the subjects already held and
// the line shown when there are none.
std::vector<RegistrationWizard::Id> RegistrationWizard::ticked_subjects() const {
    std::vector<Id> out;
    for (int r = 0; r < subjects->count(); ++r) {
        const auto* item = subjects->item(r);
        if ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked)
            out.push_back(item->data(Qt::UserRole).toLongLong());
    }
    return out;
}

void RegistrationWizard::warn(const char* key, const i18n::Params& params) {
    components::prompts().warn(this, i18n::tr(key, params));
}

// Gives nothing for an empty list or an entry without data. The later steps dereference the result
// without a test, relying on next() having refused to leave the year page without a year and a
// level.
std::optional<Id> RegistrationWizard::current_id(const QComboBox* combo) const {
    const QVariant d = combo->currentData();
    if (!d.isValid()) return std::nullopt;
    return d.toLongLong();
}

// In each case the order is check, store, fill, show. A refusal returns before go(), so the user
// stays on the page concerned, and a page is shown only after its fill has come back.
void RegistrationWizard::next() {
    switch (stack->currentIndex()) {
        case StudentStep: {
            const QVariant id = s_table->selected_id();
            if (!id.isValid()) return warn("wizard.select_student");
            eleve_id = id.toLongLong();
            fill_year_page();
            return go(YearStep);
        }
        case YearStep:
            if (!current_id(year)) return warn("dashboard.alert_no_year");
            if (!current_id(level))
                return warn("errors.field_required",
                            {{QStringLiteral("field"), i18n::tr("registrations.level")}});
            // The start date is checked last, once a year is known to be chosen, and
            // start_refused() has already shown its message when it returns true.
            if (start_refused()) return;
            fill_subjects();
            return go(SubjectsStep);
        case SubjectsStep: {
            selected_subjects = ticked_subjects();
            if (selected_subjects.empty()) return warn("wizard.select_subject");
            // Forgets the group of each subject no longer ticked, so that ticking it again later
            // starts without a group. With groups chosen for subjects 3 and 7 and only 7 still
            // ticked, the entry of 3 goes and that of 7 stays.
            std::erase_if(choice, [this](const auto& entry) {
                return std::find(selected_subjects.begin(), selected_subjects.end(), entry.first) ==
                       selected_subjects.end();
            });
            fill_groups();
            return go(GroupsStep);
        }
        case GroupsStep:
            // fill_recap() and validate() read the choices with at(), which throws for a missing
            // subject: this check is what guarantees them one group for each subject.
            for (const Id mid : selected_subjects)
                if (!choice.contains(mid)) return warn("wizard.select_group_each");
            fill_recap();
            return go(RecapStep);
        default:
            validate();
    }
}

// Sends the whole enrolment in one call. It relies on the checks made by next() on the earlier
// pages: a student, a year and a level are set, and every selected subject has its group.
void RegistrationWizard::validate() {
    std::vector<Id> groups;
    rs::EnrollOptions options;
    options.start = start->date();
    for (const Id mid : selected_subjects) {
        const Id gid = choice.at(mid);
        groups.push_back(gid);
        // The reductions are kept by group and may include groups that were tried and then left.
        // Only those of the chosen groups are sent, and only when above zero: with 500.00 typed
        // for group 12 and 200.00 for group 15, choosing 12 sends 500.00 for 12 and nothing for
        // 15.
        const auto r = reductions.find(gid);
        if (r != reductions.end() && r->second.sign() > 0) options.reductions[gid] = r->second;
    }
    const Id annee = *current_id(year), niveau = *current_id(level), eleve = *eleve_id;
    // The service's result is reduced to its size inside the call. What is tested afterwards is
    // whether a result came back, not whether the number is above zero.
    const auto made = components::run_service(this, [&](db::Session& s) {
        components::BusyCursor busy;
        return rs::enroll(s, ctx.actor, eleve, annee, niveau, groups, options).size();
    });
    if (made) {
        components::prompts().info(this, i18n::tr("wizard.success", {{QStringLiteral("n"), int(*made)}}));
        accept();
        return;
    }
    // Nothing was stored: show the groups again with the figures as they are now.
    fill_groups();
    // The refill has dropped the choice of any group that is no longer open, so next() asks for
    // another one before the recap can be reached again.
    go(GroupsStep);
}

// ---- Student step -------------------------------------------------------------------------------

QWidget* RegistrationWizard::page_student() {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    s_search = new QLineEdit;
    s_search->setObjectName(QStringLiteral("wizard_search"));
    components::lookup_field(s_search);
    s_search->setPlaceholderText(i18n::tr("students.search_hint"));
    s_new = new QPushButton(i18n::tr("students.new"));
    s_new->setObjectName(QStringLiteral("wizard_new_student"));
    // A push button in a dialog is auto-default unless told otherwise; Enter in the search field
    // could then open the form for a new student.
    s_new->setAutoDefault(false);
    components::allow(s_new, ctx.actor.can(perm::ELEVES_CREER));
    row->addWidget(s_search, 1);
    row->addWidget(s_new);
    lay->addLayout(row);
    s_table =
        new components::DataTable(i18n::tr_all({"students.code", "students.last_name", "students.first_name",
                                                "students.phone", "students.district"}),
                                  nullptr, false);
    s_table->setObjectName(QStringLiteral("wizard_students"));
    lay->addWidget(s_table, 1);

    connect(s_search, &QLineEdit::textChanged, this,
            [this] { components::guarded(this, [this] { search_students(); }); });
    connect(s_new, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { new_student(); }); });
    // A double click first selects the row and then acts as the next button, with the same checks.
    connect(s_table->view(), &QAbstractItemView::doubleClicked, this,
            [this] { components::guarded(this, [this] { next(); }); });
    // The first search comes last because it writes into the table created above; with the search
    // field still empty, it fills the list the user sees on opening.
    search_students();
    return page;
}

// Runs at each change of the search text and replaces the whole list. Only students with the
// active status are asked for.
void RegistrationWizard::search_students() {
    services::students::StudentSearch filter;
    filter.text = s_search->text();
    filter.status = status::ACTIF;
    // The cap keeps the list short while typing. A student beyond these 300 rows can still be
    // chosen, which is why show_chosen_student() has to search by code.
    filter.limit = 300;
    // Not shown when it fails: the list is emptied and the step stays usable.
    const auto rows = components::query([&](db::Session& s) {
        components::BusyCursor busy;
        std::vector<components::TableRow> out;
        for (const auto& row : services::students::reads::student_rows(s, filter, walk_)) {
            const auto& e = row.eleve;
            out.emplace_back(
                e.id, std::vector<i18n::Value>{e.code, e.nom, e.prenom, components::phone_cell(e.telephone),
                                               components::text_cell(row.district)});
        }
        return out;
    });
    s_table->set_rows(rows.value_or(std::vector<components::TableRow>{}));
}

// Selects the row of eleve_id in the table, changing the search only when needed. It does nothing
// when no student is set or when that row is already selected, so the user's own search text is
// then kept.
void RegistrationWizard::show_chosen_student() {
    if (!eleve_id || s_table->selected_id() == QVariant::fromValue<qlonglong>(*eleve_id)) return;
    s_table->select_id(*eleve_id);
    if (s_table->selected_id().isValid()) return;
    // Not among the students listed (another search, or beyond the first ones): listed by its code.
    const Id id = *eleve_id;
    const auto code = components::query([&](db::Session& s) {
        const auto e = services::students::reads::find_student(s, id);
        return e ? e->code : QString();
    });
    if (!code || code->isEmpty()) return;
    // Changing the text runs search_students() through the field's signal before setText()
    // returns, so the row looked for on the next line is already in the list.
    s_search->setText(*code);
    s_table->select_id(id);
}

void RegistrationWizard::new_student() {
    StudentForm form(ctx, std::nullopt, this);
    if (form.exec() != QDialog::Accepted) return;
    // The list is read again first, since the new student may belong in the current search; in
    // that case show_chosen_student() finds the row without replacing the search text.
    search_students();
    if (!form.saved_id()) return;
    // The student just recorded is the one being registered, even when the list's first names do
    // not reach them: they are then listed by their code.
    eleve_id = form.saved_id();
    // Setting eleve_id is not enough: next() reads the selected row and would otherwise stop, or
    // take another student.
    show_chosen_student();
}

// ---- Year and level step ------------------------------------------------------------------------

QWidget* RegistrationWizard::page_year() {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    who = new QLabel;
    who->setObjectName(QStringLiteral("Info"));
    components::own_name(who, "wizard_student");
    lay->addWidget(who);
    auto* card = new components::Card;
    auto* form = new QFormLayout(card);
    year = new QComboBox;
    year->setObjectName(QStringLiteral("annee"));
    level = new QComboBox;
    level->setObjectName(QStringLiteral("niveau"));
    start = new components::DateField;
    start->setObjectName(QStringLiteral("date_debut"));
    // Any change the user makes (typed or picked) is theirs to keep; the wizard sets its own
    // default with the field's signals blocked.
    connect(start, &components::DateField::date_changed, this, [this] { start_given = true; });
    form->addRow(components::required_label(i18n::tr("registrations.year")), year);
    form->addRow(components::required_label(i18n::tr("registrations.level")), level);
    form->addRow(i18n::tr("wizard.start_date"), start);
    lay->addWidget(card);
    year_msg = new QLabel;
    year_msg->setObjectName(QStringLiteral("Info"));
    components::own_name(year_msg, "wizard_year_message");
    year_msg->setWordWrap(true);
    year_msg->hide();
    lay->addWidget(year_msg);
    lay->addStretch(1);
    connect(year, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { year_changed(); }); });
    return page;
}

// Fills the page for the student in eleve_id, which must be set before the call. The years, the
// levels and the name are read together, and the widgets are touched only once all three are
// there.
void RegistrationWizard::fill_year_page() {
    struct Read {
        std::vector<components::ComboItem> years, levels;
        QString name;
    };
    // Required: without it the step cannot be shown, and the wizard stays where it was.
    const auto got = components::query(
        [this](db::Session& s) {
            Read r;
            for (const auto& y : services::pedagogy::reads::year_choices(s, true))
                r.years.push_back({y.label, id_data(y.id)});
            for (const auto& n : rs_reads::levels(s, true))
                r.levels.push_back({n.code + QStringLiteral(" \u2014 ") + n.label, id_data(n.id)});
            r.name = rs_reads::student_name(s, *eleve_id);
            return r;
        },
        this, true);
    who->setText(i18n::tr("wizard.student_line", {{QStringLiteral("name"), got->name}}));
    // The year chosen before stays chosen (back to the student and forward again); at first, the
    // active year.
    const QVariant keep_year = current_id(year) || !ctx.year_id ? QVariant() : id_data(*ctx.year_id);
    components::fill_combo(year, got->years, std::nullopt, keep_year);
    // Kept apart from the list on the page, which year_changed() may cut down to a single level
    // and must be able to fill again when another year is picked.
    all_levels = got->levels;
    components::fill_combo(level, all_levels);
    // Called directly rather than left to the year list's signal: with another student and the
    // same year, the level already held must still be read again.
    year_changed();
}

// Reads what depends on both the student and the year: the level the student already holds in it,
// and its first and last day. It then sets the default start date and the levels on offer.
void RegistrationWizard::year_changed() {
    const auto y = current_id(year);
    if (!y) return;
    struct Read {
        std::optional<Id> held;
        std::optional<std::pair<QDate, QDate>> span;
    };
    // Only logged when it fails: every level is then offered, and the start date is checked by the
    // enrolment alone.
    const auto got = components::query([&](db::Session& s) {
        Read r;
        r.held = rs_reads::held_level(s, *eleve_id, *y);
        if (const auto found = services::pedagogy::reads::find_school_year(s, *y))
            r.span = std::make_pair(found->date_debut, found->date_fin);
        return r;
    });
    year_span = got ? got->span : std::nullopt;
    if (year_span && !start_given) {
        // Today when the year holds it, else the year's first day (a registration made in the
        // summer for September, or for a year already over).
        const QDate today = clock::today();
        const QDate first = year_span->first, last = year_span->second;
        // Without the blocker, set_date() would raise start_given as if the user had typed the
        // date, and the default would no longer follow a change of year.
        const QSignalBlocker quiet(start);
        // For a year from 1 September 2024 to 30 June 2025, 15 January 2025 is kept as it is,
        // while 20 July 2024 and 10 July 2025 both give 1 September 2024.
        start->set_date(today >= first && today <= last ? today : first);
    }
    const std::optional<Id> held = got ? got->held : std::nullopt;
    // A student already registered for this year is offered that level alone, with a message
    // saying why, so that the wizard cannot ask for a second level in the same year.
    if (held) {
        std::vector<components::ComboItem> only;
        for (const auto& item : all_levels)
            if (item.data.toLongLong() == *held) only.push_back(item);
        components::fill_combo(level, only, std::nullopt, id_data(*held));
        year_msg->setText(i18n::tr("wizard.already_registered"));
        year_msg->show();
    } else {
        components::fill_combo(level, all_levels);
        year_msg->hide();
    }
}

// Shows the message itself and returns true when the user must correct the date. The order
// matters: a blank field and an unreadable date each get their own message, and only a real date
// is compared with the year.
bool RegistrationWizard::start_refused() {
    if (start->blank()) {
        warn("errors.field_required", {{QStringLiteral("field"), i18n::tr("wizard.start_date")}});
        return true;
    }
    const auto day = start->date();
    if (!day) {
        warn("errors.invalid_date");
        return true;
    }
    // Both ends of the year are accepted: for 1 September to 30 June, those two days pass and 31
    // August or 1 July is refused. When the year's dates could not be read, this test is skipped.
    if (year_span && (*day < year_span->first || *day > year_span->second)) {
        warn("wizard.start_outside_year", {{QStringLiteral("start"), components::fmt_date(year_span->first)},
                                           {QStringLiteral("end"), components::fmt_date(year_span->second)}});
        return true;
    }
    return false;
}

// ---- Subjects step ------------------------------------------------------------------------------

QWidget* RegistrationWizard::page_subjects() {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    auto* hint = new QLabel(i18n::tr("wizard.subjects_hint"));
    hint->setObjectName(QStringLiteral("Info"));
    hint->setWordWrap(true);
    lay->addWidget(hint);
    subjects = new QListWidget;
    subjects->setObjectName(QStringLiteral("matieres"));
    lay->addWidget(subjects, 1);
    return page;
}

// Rebuilds the list for the student, year and level chosen. Called by next() after its checks,
// hence the ids taken without a test.
void RegistrationWizard::fill_subjects() {
    const Id n = *current_id(level), y = *current_id(year);
    // The items are about to be deleted with their ticks, so the ticks are restored from
    // selected_subjects, which previous() and next() update before leaving the page.
    const std::set<Id> ticked(selected_subjects.begin(), selected_subjects.end());
    subjects->clear();
    struct Entry {
        Id id;
        QString text;
        bool held;
        const char* notice;  // why no group can take the student, when none can
        const char* tip;     // the same, in full
    };
    const QString month = i18n::tr("wizard.month");
    const auto entries = components::query(
        [&](db::Session& s) {
            std::vector<Entry> out;
            // The notice stays null when some group can take the student. The tip is filled in
            // even then, but it is used only together with a notice. Full groups are tested before
            // missing ones.
            for (const auto& c : rs_reads::subject_choices(s, *eleve_id, y, n))
                out.push_back({c.id,
                               c.name + QStringLiteral(" \u2014 ") + components::fmt_money(c.fee) +
                                   QStringLiteral(" / ") + month,
                               c.held,
                               c.all_full   ? "wizard.subject_full"
                               : c.no_group ? "wizard.subject_no_group"
                                            : nullptr,
                               c.all_full ? "errors.all_groups_full" : "wizard.no_group"});
            return out;
        },
        this);
    for (const auto& e : entries.value_or(std::vector<Entry>{})) {
        auto* item = new QListWidgetItem(e.held ? e.text + QStringLiteral("   (") +
                                                      i18n::tr("wizard.already_in_subject") + QLatin1Char(')')
                                                : e.text);
        item->setData(Qt::UserRole, id_data(e.id));
        // Said where the subject is chosen, not only at the groups step: the subject can still be
        // ticked (a place may free up, a group may be opened), and the step says why it is marked.
        if (!e.held && e.notice) {
            item->setText(e.text + QStringLiteral("   (") + i18n::tr(e.notice) + QLatin1Char(')'));
            item->setForeground(QColor(QString::fromLatin1(NO_PLACE)));
            item->setToolTip(i18n::tr(e.tip));
        }
        // A held subject gets no check box, and so ticked_subjects() can never return it, even if
        // its id is still in selected_subjects from an earlier pass.
        if (e.held) {
            item->setFlags(Qt::ItemIsEnabled);
            item->setForeground(QColor(QString::fromLatin1(GREY)));
        } else {
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            // The state is set even when unticked: the flag alone does not make the list draw a
            // box.
            item->setCheckState(ticked.contains(e.id) ? Qt::Checked : Qt::Unchecked);
        }
        subjects->addItem(item);
    }
    // Reached when the level has no subject and also when the read failed. The line has no flags,
    // so it can be neither selected nor ticked.
    if (subjects->count() == 0) {
        auto* none = new QListWidgetItem(i18n::tr("wizard.no_subjects"));
        none->setFlags(Qt::NoItemFlags);
        subjects->addItem(none);
    }
}

// ---- Groups step --------------------------------------------------------------------------------

QWidget* RegistrationWizard::page_groups() {
    // Only the empty frame is built here; fill_groups() puts the titles, notices and tables into
    // it each time the step is entered. The resizable setting lets the content follow the width of
    // the dialog.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    groups_host = components::named(new QWidget, "wizard_groups");
    groups_lay = new QVBoxLayout(groups_host);
    scroll->setWidget(groups_host);
    return scroll;
}

// Rebuilds the step from nothing: removes the old widgets, reads the offers, drops the choices
// that no longer hold, then adds a title and a table for each subject. Used on the way forward and
// after an enrolment that did not go through.
void RegistrationWizard::fill_groups() {
    // The layout hands its items over one at a time until none is left. An item does not own its
    // widget, so both are deleted; the final stretch is an item without a widget.
    while (QLayoutItem* item = groups_lay->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // A table going away must not clear the choice of its subject.
            QObject::disconnect(w, nullptr, this, nullptr);
            for (QObject* child : w->findChildren<QObject*>())
                QObject::disconnect(child, nullptr, this, nullptr);
            delete w;  // never run from one of these widgets' own signals
        }
        delete item;
    }
    const Id y = *current_id(year), n = *current_id(level);
    const bool can_reduce = ctx.actor.can(perm::FINANCES_REDUCTIONS);
    QStringList days;
    for (int d = 1; d <= 7; ++d) days << i18n::tr(QStringLiteral("days.%1").arg(d));
    QStringList headers =
        i18n::tr_all({"groups.name", "groups.teacher", "wizard.schedule", "pedagogy.room", "groups.capacity",
                      "groups.enrolled", "groups.available", "common.status", "groups.fee"});
    // The reduction column comes last and exists only with the permission, making 10 columns
    // instead of 9. The code that places its field counts from the end of the headers.
    if (can_reduce) headers << i18n::tr("wizard.reduction");
    const QColor grey(QString::fromLatin1(GREY));

    // One read for every subject chosen. Required: the step cannot be shown without it.
    const auto offers = components::query(
        [&](db::Session& s) {
            std::vector<rs_reads::SubjectOffer> out;
            // One offer is added for each selected subject, in the same order, which is what lets
            // the loop below pair the two lists by the index k.
            for (const Id mid : selected_subjects) out.push_back(rs_reads::subject_offer(s, y, n, mid));
            return out;
        },
        this, true);

    for (std::size_t k = 0; k < selected_subjects.size(); ++k) {
        const Id mid = selected_subjects[k];
        const rs_reads::SubjectOffer& block = (*offers)[k];
        // A choice that this list no longer offers as open (another level or year chosen since,
        // or a group that filled up or closed) is dropped: the user sees no row selected, so the
        // wizard must not send it behind the user's back.
        if (const auto held = choice.find(mid); held != choice.end()) {
            const bool offered =
                std::any_of(block.groups.begin(), block.groups.end(), [&](const rs_reads::GroupOffer& r) {
                    return r.id == held->second && r.status == status::OUVERT;
                });
            if (!offered) choice.erase(held);
        }

        auto* title = new QLabel(block.subject);
        title->setObjectName(QStringLiteral("PageTitle"));
        groups_lay->addWidget(title);
        if (block.groups.empty()) {
            auto* notice = new QLabel(i18n::tr("wizard.no_group"));
            notice->setObjectName(QStringLiteral("Alert"));
            groups_lay->addWidget(notice);
            // With no table there is nothing to pick, and any earlier choice was dropped above.
            // next() therefore refuses to go on until the user steps back and unticks this
            // subject.
            continue;
        }
        if (block.all_full) {
            auto* notice = new QLabel(i18n::tr("errors.all_groups_full"));
            notice->setObjectName(QStringLiteral("Alert"));
            notice->setWordWrap(true);
            groups_lay->addWidget(notice);
        }
        auto* table = new QTableWidget(int(block.groups.size()), int(headers.size()));
        table->setObjectName(QStringLiteral("groups_%1").arg(mid));
        table->setHorizontalHeaderLabels(headers);
        components::pick_rows_grid(table);
        // Looked up after the outdated choice was removed, so it is either an open group of this
        // table or end(). The map does not change while the rows are built, which keeps the
        // iterator valid.
        const auto chosen = choice.find(mid);
        for (int r = 0; r < int(block.groups.size()); ++r) {
            const rs_reads::GroupOffer& g = block.groups[size_t(r)];
            const bool open = g.status == status::OUVERT;
            const QString status_text =
                open ? i18n::tr("wizard.places_left", {{QStringLiteral("n"), g.available}})
                     : components::status_text(g.status);
            // Same order as the nine fixed headers: a column added or moved there must be added or
            // moved here as well.
            const QStringList texts{g.name,
                                    g.teacher,
                                    schedule_text(g.schedule, days),
                                    g.room,
                                    QString::number(g.capacity),
                                    QString::number(g.enrolled),
                                    QString::number(g.available),
                                    status_text,
                                    components::fmt_money(g.fee)};
            QString tip;
            // A group that cannot be picked explains itself: a full one with its figures, 20
            // enrolled out of 20 for instance, and one with any other status as closed.
            if (!open)
                tip = g.status == status::COMPLET
                          ? i18n::tr("errors.group_full", {{QStringLiteral("group"), g.name},
                                                           {QStringLiteral("count"), g.enrolled},
                                                           {QStringLiteral("max"), g.capacity}})
                          : i18n::tr("errors.group_closed", {{QStringLiteral("group"), g.name}});
            for (int c = 0; c < texts.size(); ++c) {
                auto* item = new QTableWidgetItem(texts[c]);
                // The id is on every cell, so group_selected() can read it from whichever selected
                // cell comes first.
                item->setData(Qt::UserRole, id_data(g.id));
                item->setToolTip(components::plain_tooltip(texts[c]));  // may be cut to fit the step
                if (!open) {
                    // Enabled but not selectable: the row stays readable and shows its tool tip,
                    // yet it cannot become the choice. This tip replaces the cell's own text set
                    // just above.
                    item->setFlags(Qt::ItemIsEnabled);
                    item->setForeground(grey);
                    item->setToolTip(tip);
                }
                table->setItem(r, c, item);
            }
            // The amounts typed are kept by group outside the table, so they survive trying
            // another group, stepping back and each rebuild of this page.
            if (can_reduce) {
                auto* field = components::money_spin(Money());
                field->setObjectName(QStringLiteral("reduction_%1").arg(g.id));
                // The reduction runs from zero to the group's fee: with a fee of 2500.00, anything
                // from 0.00 to 2500.00. The range is set before the stored amount is put in.
                field->setRange(Money(), g.fee);
                const auto stored = reductions.find(g.id);
                field->set_amount(stored != reductions.end() ? stored->second : Money());
                field->setEnabled(open);
                // Connected after the initial value, so showing a stored reduction writes nothing.
                connect(field, &components::AmountField::amountChanged, this,
                        [this, field, gid = g.id] { reductions[gid] = field->money(); });
                table->setCellWidget(r, int(headers.size()) - 1, field);
            }
            // Shows the earlier choice again. The selection signal is connected only after the
            // rows are done, so this does not run group_selected().
            if (open && chosen != choice.end() && chosen->second == g.id) table->selectRow(r);
        }
        // The subject's id and the table are captured by value, as the loop moves on to the next
        // subject while the connection lives as long as the table.
        connect(table, &QTableWidget::itemSelectionChanged, this, [this, mid, table] {
            components::guarded(this, [this, mid, table] { group_selected(mid, table); });
        });
        fit_groups_table(table);
        groups_lay->addWidget(table);
    }
    groups_lay->addStretch(1);
    // Comes last, once all the tables are in place, because the width needed depends on them.
    widen_for_tables(this, groups_host);
}

// Keeps the choice in step with the table at each change of selection. An emptied selection
// removes the subject's entry, so next() asks for a group again instead of using the former one.
void RegistrationWizard::group_selected(Id mid, QTableWidget* table) {
    const auto items = table->selectedItems();
    if (!items.isEmpty())
        choice[mid] = items.first()->data(Qt::UserRole).toLongLong();
    else
        choice.erase(mid);
}

// ---- Recap step ---------------------------------------------------------------------------------

QWidget* RegistrationWizard::page_recap() {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    recap_head = new QLabel;
    recap_head->setObjectName(QStringLiteral("Info"));
    components::own_name(recap_head, "wizard_recap_head");
    recap_head->setWordWrap(true);
    lay->addWidget(recap_head);
    recap = new components::DataTable(i18n::tr_all({"groups.subject", "groups.name", "groups.teacher",
                                                    "groups.fee", "wizard.reduction", "finance.net"}),
                                      nullptr, false);
    recap->setObjectName(QStringLiteral("wizard_recap"));
    lay->addWidget(recap, 1);
    recap_total = new QLabel;
    recap_total->setObjectName(QStringLiteral("PageTitle"));
    components::own_name(recap_total, "wizard_recap_total");
    lay->addWidget(recap_total, 0, Qt::AlignRight);
    return page;
}

void RegistrationWizard::fill_recap() {
    const Id y = *current_id(year), n = *current_id(level);
    std::vector<Id> groups;
    // One group for each subject, in the order of the subjects; next() has already checked that
    // each has its entry.
    for (const Id mid : selected_subjects) groups.push_back(choice.at(mid));
    // The figures are read from the service rather than added up here. The whole map of reductions
    // is handed over, including amounts typed for groups that were not chosen.
    const auto got = components::query(
        [&](db::Session& s) { return rs_reads::recap(s, *eleve_id, y, n, groups, reductions); }, this, true);
    std::vector<components::TableRow> rows;
    for (const auto& line : got->lines)
        rows.emplace_back(
            line.group_id,
            std::vector<i18n::Value>{line.subject, line.group, line.teacher, components::fmt_money(line.fee),
                                     components::fmt_money(line.reduction), components::fmt_money(line.net)});
    recap->set_rows(rows);
    recap_head->setText(i18n::tr("wizard.recap_head",
                                 {{QStringLiteral("name"), got->student},
                                  {QStringLiteral("year"), got->year},
                                  {QStringLiteral("level"), got->level},
                                  {QStringLiteral("start"), components::fmt_date(start->shown_date())}}));
    // One text with both amounts, so that in Arabic the fee's label stays beside the fee.
    const QString total = components::fmt_money(got->total);
    // The registration fee is named only when it is above zero; otherwise the text gives the
    // monthly total alone rather than a fee of nothing.
    recap_total->setText(
        got->registration_fee.sign() > 0
            ? i18n::tr("wizard.monthly_total_fee",
                       {{QStringLiteral("total"), total},
                        {QStringLiteral("fee"), components::fmt_money(got->registration_fee)}})
            : i18n::tr("wizard.monthly_total", {{QStringLiteral("total"), total}}));
}

}  // namespace darsova::ui::students
