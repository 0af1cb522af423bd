#pragma once
// The student import dialog's widgets, found by name (the dialog keeps them to itself); a name
// the dialog does not carry fails the test (MissingChild).
#include <QLabel>
#include <QPushButton>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/students/import_students_dialog.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct ImportView {
    explicit ImportView(const ui::students::ImportStudentsDialog& dialog)
        : pick(child<QPushButton>(dialog, "import_choose")),
          file_label(child<QLabel>(dialog, "import_file")),
          summary(child<QLabel>(dialog, "import_summary")),
          columns_hint(child<QLabel>(dialog, "import_columns_hint")),
          table(child<ui::components::DataTable>(dialog, "ImportPreview")),
          line_reasons(child<QLabel>(dialog, "import_line_reasons")),
          confirm(child<QPushButton>(dialog, "import_confirm")),
          close_button(child<QPushButton>(dialog, "CloseButton")) {}
    QPushButton* pick;
    QLabel* file_label;
    QLabel* summary;
    QLabel* columns_hint;
    ui::components::DataTable* table;
    QLabel* line_reasons;
    QPushButton* confirm;
    QPushButton* close_button;
};
inline ImportView import_view(const ui::students::ImportStudentsDialog& dialog) {
    return ImportView(dialog);
}

}  // namespace darsova::testing
