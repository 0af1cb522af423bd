/*
 * Gives a test the buttons, filters and table of a StudentsPage as pointers, looked up by object
 * name when the view is built. The page keeps its widgets, so the view is valid only while the
 * page exists.
 */
#pragma once
// The students page's widgets, found by name (the page keeps them to itself); a name the page does
// not carry fails the test (MissingChild).
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/students/students_page.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct StudentsView {
    // All the lookups run here, so a widget renamed in the page fails each test that builds this
    // view, even one that never touches that widget.
    explicit StudentsView(const ui::students::StudentsPage& page)
        : btn_new(child<QPushButton>(page, "students_new")),
          btn_import(child<QPushButton>(page, "students_import")),
          search(child<QLineEdit>(page, "students_search")),
          status(child<QComboBox>(page, "students_status")),
          quartier(child<QComboBox>(page, "students_district")),
          btn_search(child<QPushButton>(page, "students_search_button")),
          table(child<ui::components::DataTable>(page, "students_table")),
          btn_open(child<QPushButton>(page, "students_open")),
          btn_enroll(child<QPushButton>(page, "students_enroll")),
          btn_edit(child<QPushButton>(page, "students_edit")),
          btn_archive(child<QPushButton>(page, "students_archive")),
          btn_print(child<QPushButton>(page, "students_print")),
          btn_export(child<QPushButton>(page, "students_export")) {}
    QPushButton* btn_new;
    QPushButton* btn_import;
    QLineEdit* search;
    QComboBox* status;
    QComboBox* quartier;
    QPushButton* btn_search;
    ui::components::DataTable* table;
    QPushButton* btn_open;
    QPushButton* btn_enroll;
    QPushButton* btn_edit;
    QPushButton* btn_archive;
    QPushButton* btn_print;
    QPushButton* btn_export;
};
// Takes the page as const yet yields pointers to non-const widgets, which lets tests click and
// type through them. The result can be copied freely, as it holds nothing but those pointers.
inline StudentsView students_view(const ui::students::StudentsPage& page) {
    return StudentsView(page);
}

}  // namespace darsova::testing
