#pragma once
// The students page: the centre's students (every school year) with a search read from the
// database, a status and a district filter, and the actions on them. The page is built without
// reading; every refresh reads the districts of the filter and the list in one read session (four
// queries whatever the number of rows), and each row carries the student's identifier.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <cstdint>

#include "darsova/services/students/student_search.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::students {

class StudentsPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit StudentsPage(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reads the list for the current filters; on a failed read (shown) the rows stay as they were.
    void refresh() override;

  public slots:
    // The buttons' actions. Those acting on the current row do nothing when there is none.
    void new_student();
    void import_students();
    void open_file();
    void enroll();
    void edit();
    void toggle_archive();
    void print_sheet();
    void export_list();
    // Opens the student file of this student, then refreshes the list.
    void open_student(std::int64_t eid);

  private:
    // Tests, benchmarks and the screens' tour find the widgets by their names.
    components::AppContext& ctx;
    QPushButton* btn_new = nullptr;          // "Primary" (the theme's), own name "students_new"
    QPushButton* btn_import = nullptr;       // "students_import"
    QLineEdit* search = nullptr;             // "students_search"
    QComboBox* status = nullptr;             // "students_status"
    QComboBox* quartier = nullptr;           // "students_district"
    QPushButton* btn_search = nullptr;       // "students_search_button"
    components::DataTable* table = nullptr;  // "students_table", row identifier: the student's id
    QPushButton* btn_open = nullptr;         // "students_open"
    QPushButton* btn_enroll = nullptr;       // "students_enroll"
    QPushButton* btn_edit = nullptr;         // "students_edit"
    QPushButton* btn_archive = nullptr;      // "students_archive"
    QPushButton* btn_print = nullptr;        // "students_print"
    QPushButton* btn_export = nullptr;       // "students_export"
    // The search kept from one refresh to the next, to go on from where it may.
    services::students::StudentWalk walk_;
    QWidget* build_filters();
    QWidget* build_actions();
    // The current row's student, or none.
    std::optional<std::int64_t> current() const;
};

}  // namespace darsova::ui::students
