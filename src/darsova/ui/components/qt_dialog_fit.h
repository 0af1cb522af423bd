#pragma once
// Qt's own file and print dialogs fitted to what they show: the file dialog opens wide enough for
// the program's file names (a backup's name is forty characters), its list gives the names the
// room the sizes, types and dates leave, and its side list shows its places whole. In a
// right-to-left interface both dialogs draw their labels and buttons without the shortcut marks of
// Qt's translations: the underlined letter splits an Arabic word's joined letters, which then run
// wider than the label measured and over the field beside it.
class QDialog;
class QFileDialog;

namespace darsova::ui::components {

void fit_file_dialog(QFileDialog& dialog);
void fit_print_dialog(QDialog& dialog);

}  // namespace darsova::ui::components
