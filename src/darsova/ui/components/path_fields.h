#pragma once
// Paths read left to right in both languages. In a right-to-left window the slashes of a path
// take the window's direction and the path reads reversed ("root/backups/" with its first slash at
// the far end): a field or a file dialog that shows one keeps its text left to right. A path
// placed in a sentence goes through i18n::ltr instead.
#include <QString>

class QFileDialog;
class QLineEdit;

namespace darsova::ui::components {

// The field's text left to right, starting on the application's reading side; its placeholder (a
// sentence, not a path) still reads in the application's direction.
QLineEdit* path_field(QLineEdit* field, const QString& placeholder = {});

// The folder list and the file name of Qt's own file dialog, left to right (a dialog of the
// desktop shows its paths itself and is left as it is).
void keep_paths_left_to_right(QFileDialog& dialog);

}  // namespace darsova::ui::components
