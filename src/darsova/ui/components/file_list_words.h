#pragma once
// Qt's own file dialog writes a file's size, type and date in the forms of the system's locale,
// in English whatever the program's language ("21.30 MiB", "Zip archive", "31 Dec 2026 11:42:00",
// which a right-to-left window shows as "MiB 21.30"). Its list is a model the program may put a
// proxy over: the size, the type and the date are written there as the program writes them
// everywhere, in the user's language. Qt's column titles and buttons come from Qt's own
// translation, loaded with the language; the names of the filters are the program's.
class QFileDialog;
class QFileInfo;
class QString;

namespace darsova::ui::components {

// The dialog's list shows the program's words (call before it is shown).
void speak_program_words(QFileDialog& dialog);

// A file's size ("21 810 Ko"), type ("Document PDF", "Dossier") and date ("31/12/2026 11:42"),
// as that list shows them.
QString file_size_text(const QFileInfo& file);
QString file_type_text(const QFileInfo& file);
QString file_date_text(const QFileInfo& file);

// A filter's name in the user's language: "Images (*.png)" reads "صور (*.png)" in Arabic; the
// patterns stay as given.
QString filter_in_words(const QString& filter);

}  // namespace darsova::ui::components
