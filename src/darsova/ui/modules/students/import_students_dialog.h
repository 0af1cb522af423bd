#pragma once
// Students brought in from a workbook or a delimited text file, in two steps: the file is read
// and every line checked with nothing written, and the preview shows each line as it will be
// saved (decoded text, district, sex, date) with its reasons when refused; then, on confirmation,
// the accepted lines are created in one transaction and the refused ones never reach it. The
// dialog is accepted only after that commit. Refused lines are tinted, their whole reasons are
// the tooltip of their cells, and the reasons' column keeps most of the table's width.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <map>
#include <vector>

#include "darsova/services/import/student_import.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::students {

// The background of a refused line in the preview (a light tint of the theme's danger colour).
inline constexpr const char* REFUSED_BACKGROUND = "#FBE3E0";

class ImportStudentsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ImportStudentsDialog(components::AppContext& ctx, QWidget* parent = nullptr);

    // Shows `rows` in the preview and their counts in the summary; the import button is enabled
    // when at least one line is valid.
    void fill();

    // The checked lines of the last file read successfully.
    std::vector<services::import::ImportRow> rows;

    bool eventFilter(QObject* watched, QEvent* event) override;

  public slots:
    // Asks for a file and reads it; a cancelled choice or a failed read changes nothing.
    void choose();
    // Creates the students of the valid lines; accepted once committed.
    void commit();

  private:
    components::AppContext& ctx;
    // Tests and benchmarks find the widgets by name. Those the style sheet paints by a theme name
    // carry their own: "import_choose" and "import_confirm" (both "Primary"), "import_file",
    // "import_columns_hint" and "import_line_reasons" ("Muted"), "import_summary" ("Info"); the
    // preview is "ImportPreview", the close button "CloseButton".
    QPushButton* pick = nullptr;
    QLabel* file_label = nullptr;
    QLabel* summary = nullptr;
    QLabel* columns_hint = nullptr;  // the extensions and the headers read, in both languages
    components::DataTable* table = nullptr;
    QLabel* line_reasons = nullptr;  // the reasons of the current line, when it is refused
    QPushButton* confirm = nullptr;
    QPushButton* close_button = nullptr;

    // Narrows the other columns, when they would take more than about half of the table, so that
    // the reasons' column (the last, stretched) has room.
    void fit_columns();
    std::vector<int> natural_widths_;  // of the columns before the reasons', as filled
    std::map<int, QString> refused_;   // line -> its reasons, one per text line
};

}  // namespace darsova::ui::students
