#pragma once
// The student file: everything the centre holds about one student, on nine read-only tabs
// (information, parents, annual registrations, group registrations, attendance, transport,
// billing with the balance, payments, history). Each display reads the heading (the student, shown
// in the title and the information tab) and the tab in front, in one read each; another tab reads
// when it comes to the front. Its one action cancels a group registration.
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <cstdint>

#include "darsova/ui/components/person_file.h"
#include "darsova/ui/modules/students/history_details.h"

namespace darsova::ui::students {

class StudentFile : public components::PersonFile {
    Q_OBJECT
  public:
    StudentFile(components::AppContext& ctx, std::int64_t eleve_id, QWidget* parent = nullptr);

    // Tab indexes.
    enum Tab {
        INFO_TAB = 0,
        PARENTS_TAB,
        ANNUAL_TAB,
        GROUPS_TAB,
        PRESENCE_TAB,
        TRANSPORT_TAB,
        BILLING_TAB,
        PAYMENTS_TAB,
        HISTORY_TAB
    };

  public slots:
    // Cancels the group registration of the current row of the groups tab, after a reason and a
    // confirmation; nothing without a current row.
    void cancel_group();

  private:
    const std::int64_t eleve_id;
    // Tests and benchmarks find the widgets by name: the tables by their members' names
    // ("t_groups"), each made when its tab is first read, the information table "InfoTable", the
    // billing tab's balance (the theme's "Info") by its own name "student_balance" and the cancel
    // button (the theme's "Danger") by "student_file_cancel".
    QTableWidget* info_table = nullptr;
    components::DataTable* t_parents = nullptr;
    components::DataTable* t_annual = nullptr;
    components::DataTable* t_groups = nullptr;
    components::DataTable* t_presence = nullptr;
    components::DataTable* t_transport = nullptr;
    QLabel* balance_lbl = nullptr;
    components::DataTable* t_dues = nullptr;
    components::DataTable* t_payments = nullptr;
    components::DataTable* t_history = nullptr;
    QPushButton* cancel_button = nullptr;

    QString student_name;  // as the heading last read it, for the questions that name the student
    // Reads the student (title, heading, information tab, whether transport is shown).
    bool read_head() override;
    void section_built(int section) override;
};

}  // namespace darsova::ui::students
