#pragma once
// The registration wizard: five steps (student; year, level and start date; subjects; one group
// per subject with its reduction; recap) that write nothing until validation, where one enrol
// call in one write session records the whole registration or nothing. A refusal (a group that
// filled up meanwhile, a missing permission, a reduction too high) is shown once and brings the
// user back to the groups step, rebuilt with the current figures. Going back keeps what every step
// holds (the student chosen, the year, level and start date, the subjects ticked, the groups).
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/foundation/decimal.h"
#include "darsova/services/students/student_search.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/date_field.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::students {

// Text colour of list and table entries that cannot be chosen.
inline constexpr const char* GREY = "#AAB7B8";
// Text colour of a subject that no group can take.
inline constexpr const char* NO_PLACE = "#B03A2E";

class RegistrationWizard : public QDialog {
    Q_OBJECT
  public:
    using Id = std::int64_t;
    enum Step { StudentStep = 0, YearStep, SubjectsStep, GroupsStep, RecapStep };

    // Without a student the wizard opens on the student step; with one, on the year step. A read
    // that the year step cannot do without is shown and stops the opening (QueryFailed).
    RegistrationWizard(components::AppContext& ctx, std::optional<Id> eleve_id = std::nullopt,
                       QWidget* parent = nullptr);

    // The student being registered, once chosen.
    std::optional<Id> student() const { return eleve_id; }
    // The subjects the subjects step holds, as of the last move from it.
    const std::vector<Id>& chosen_subjects() const { return selected_subjects; }
    // The group chosen for each subject (subject -> group).
    const std::map<Id, Id>& chosen_groups() const { return choice; }

    void go(int i);
    void previous();
    void next();
    void validate();

  private:
    // Wizard state shared by the steps; nothing of it is stored before validate().
    components::AppContext& ctx;
    std::optional<Id> eleve_id;
    std::vector<Id> selected_subjects;
    std::map<Id, Id> choice;         // subject -> chosen group
    std::map<Id, Money> reductions;  // group -> monthly reduction typed for it

    // Tests, benchmarks and the screens' tour find the widgets by their names; those keeping the
    // theme's name, by their own (components/own_name.h).
    QLabel* step_lbl = nullptr;         // "PageTitle", own name "wizard_step"
    QStackedWidget* stack = nullptr;    // "wizard_steps", one page per Step
    QPushButton* btn_cancel = nullptr;  // "wizard_cancel"
    QPushButton* btn_prev = nullptr;    // "wizard_previous"
    QPushButton* btn_next = nullptr;    // "Primary", own name "wizard_next"

    // Student step.
    QLineEdit* s_search = nullptr;             // "wizard_search"
    QPushButton* s_new = nullptr;              // "wizard_new_student"
    components::DataTable* s_table = nullptr;  // "wizard_students"
    // Year step.
    QLabel* who = nullptr;       // "Info", own name "wizard_student"
    QComboBox* year = nullptr;   // "annee"
    QComboBox* level = nullptr;  // "niveau"
    // "date_debut", the start date: typed or picked; it opens inside the chosen year (today when
    // the year holds it, else the year's first day) until the user gives one, and is checked on
    // this step.
    components::DateField* start = nullptr;
    QLabel* year_msg = nullptr;  // "Info", own name "wizard_year_message"
    std::vector<components::ComboItem> all_levels;
    // The first and last days of the chosen year, when they could be read.
    std::optional<std::pair<QDate, QDate>> year_span;
    bool start_given = false;  // the user typed or picked the start date
    // Subjects step.
    QListWidget* subjects = nullptr;  // "matieres"
    // Groups step ("wizard_groups"): one block per subject; each table is named
    // "groups_<subject id>" and each reduction field "reduction_<group id>".
    QWidget* groups_host = nullptr;
    QVBoxLayout* groups_lay = nullptr;
    // Recap step.
    QLabel* recap_head = nullptr;            // "Info", own name "wizard_recap_head"
    components::DataTable* recap = nullptr;  // "wizard_recap"
    QLabel* recap_total = nullptr;           // "PageTitle", own name "wizard_recap_total"

    // The student search kept from one keystroke to the next, to go on from where it may.
    services::students::StudentWalk walk_;
    QWidget* page_student();
    QWidget* page_year();
    QWidget* page_subjects();
    QWidget* page_groups();
    QWidget* page_recap();
    void search_students();
    void new_student();
    void fill_year_page();
    void year_changed();
    // Warns and returns true when the start date cannot be taken: blank, not a date, or outside the
    // chosen year. Checked on its own step, not left to the enrolment at the end.
    bool start_refused();
    // Shows the student being registered selected in the student list.
    void show_chosen_student();
    std::vector<Id> ticked_subjects() const;
    void fill_subjects();
    void fill_groups();
    void fill_recap();
    void group_selected(Id mid, QTableWidget* table);
    void warn(const char* key, const i18n::Params& params = {});
    std::optional<Id> current_id(const QComboBox* combo) const;
};

}  // namespace darsova::ui::students
