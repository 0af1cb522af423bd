/*
 * Asks the user things through modal dialogs and turns each answer into a plain value. Callers
 * reach the dialogs through prompts(), which gives the installed replacement if there is one and
 * otherwise a shared QtPrompts. Where a value is asked for, a dismissed dialog comes back as
 * nullopt, so callers can tell it from an empty text or a zero. The three file prompts share
 * file_dialog and differ only in accept mode, file mode and filter.
 */
#include "darsova/ui/components/prompts.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <algorithm>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/file_list_words.h"
#include "darsova/ui/components/message_box.h"
#include "darsova/ui/components/path_fields.h"
#include "darsova/ui/components/qt_dialog_fit.h"

namespace darsova::ui::components {

namespace {

// Null means the real dialogs are used. The pointer is borrowed: nothing here deletes it.
Prompts* g_installed = nullptr;

// The least width of a text input: a sentence of reason fits without scrolling.
constexpr int kLeastInputWidth = 420;

// Keeps an empty path from passing as a choice, so callers have one case to test for "nothing
// chosen".
std::optional<QString> chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path;
}

// Qt's file dialog, built here rather than by its static functions so that its paths can be kept
// left to right; `start` is a folder, or a file whose folder opens with the file selected.
std::optional<QString> file_dialog(QWidget* parent, const QString& title_text, const QString& start,
                                   const QString& filter, QFileDialog::AcceptMode accept,
                                   QFileDialog::FileMode mode) {
    QFileDialog dialog(parent, title_text, start, filter);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    // Set for folder choice alone, so that files do not appear among the folders.
    if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
    speak_program_words(dialog);
    keep_paths_left_to_right(dialog);
    fit_file_dialog(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    // The modes used here choose a single path, so the first entry is the whole answer.
    return files.isEmpty() ? std::nullopt : chosen(files.first());
}

// A message with its one button in the user's language, in a box that fits the screen.
void message(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    // The box has one button, so the result of ask() carries nothing and is dropped.
    MessageBox(icon, text, {i18n::tr("common.ok")}, parent).ask();
}

}  // namespace

void QtPrompts::info(QWidget* parent, const QString& text) {
    message(parent, QMessageBox::Information, text);
}

void QtPrompts::warn(QWidget* parent, const QString& text) {
    message(parent, QMessageBox::Warning, text);
}

void QtPrompts::critical(QWidget* parent, const QString& text) {
    message(parent, QMessageBox::Critical, text);
}

bool QtPrompts::confirm(QWidget* parent, const QString& text) {
    // The order of the captions matters: yes is button 0, which the test below looks for. Swapping
    // them would turn every answer round.
    MessageBox box(QMessageBox::Question, text, {i18n::tr("common.yes"), i18n::tr("common.no")}, parent);
    // Escape and the close button report no button, as the no button does: both mean no.
    return box.ask() == 0;
}

std::optional<QString> QtPrompts::open_file(QWidget* parent, const QString& title_text, const QString& dir,
                                            const QString& filter) {
    return file_dialog(parent, title_text, dir, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

std::optional<QString> QtPrompts::save_file(QWidget* parent, const QString& title_text,
                                            const QString& suggested, const QString& filter) {
    // AnyFile accepts a name that does not exist yet, which ExistingFile would refuse for a new
    // file.
    return file_dialog(parent, title_text, suggested, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

std::optional<QString> QtPrompts::choose_folder(QWidget* parent, const QString& title_text,
                                                const QString& dir) {
    return file_dialog(parent, title_text, dir, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory);
}

std::optional<QString> QtPrompts::get_text(QWidget* parent, const QString& title_text, const QString& label,
                                           const QString& text, QLineEdit::EchoMode echo) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title_text);
    dialog.setLabelText(label);
    dialog.setTextEchoMode(echo);
    dialog.setTextValue(text);
    // Qt's box takes the width of its label and cuts the title bar's text: wide enough for both.
    dialog.ensurePolished();
    // Measured after polishing, so the font is the styled one. The 160 pixels are added to the
    // title's width: a title of 200 gives 360 and the least width of 420 wins, while one of 300
    // gives 460.
    dialog.setMinimumWidth(
        std::max(kLeastInputWidth, dialog.fontMetrics().horizontalAdvance(title_text) + 160));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // An empty text that was accepted is returned as an empty string, not as nullopt.
    return dialog.textValue();
}

std::optional<int> QtPrompts::get_int(QWidget* parent, const QString& title_text, const QString& label,
                                      int value, int minimum, int maximum, int step) {
    bool ok = false;
    // The flag, not the number, tells a cancel apart: the call returns a number either way, and
    // any value in the range may be a real answer.
    const int v = QInputDialog::getInt(parent, title_text, label, value, minimum, maximum, step, &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<double> QtPrompts::get_double(QWidget* parent, const QString& title_text, const QString& label,
                                            double value, double minimum, double maximum, int decimals) {
    bool ok = false;
    const double v =
        QInputDialog::getDouble(parent, title_text, label, value, minimum, maximum, decimals, &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<QString> QtPrompts::get_item(QWidget* parent, const QString& title_text, const QString& label,
                                           const QStringList& items, int current, bool editable) {
    bool ok = false;
    // When editable is true the text may be one that is not in items; choose_item is the variant
    // that answers with a position.
    const QString v = QInputDialog::getItem(parent, title_text, label, items, current, editable, &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<int> QtPrompts::choose_item(QWidget* parent, const QString& title_text, const QString& label,
                                          const QStringList& items, int current) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title_text);
    dialog.setLabelText(label);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // The dialog preselects by text. A position outside the list, such as -1, is skipped and
    // leaves the dialog's own default.
    if (current >= 0 && current < items.size()) dialog.setTextValue(items.at(current));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The list's position, not its text: entries that read alike are told apart.
    const auto* box = dialog.findChild<QComboBox*>();
    // The text lookup serves only if no combo box is found inside the dialog; it gives the first
    // match, or -1 for none.
    const int index = box ? box->currentIndex() : static_cast<int>(items.indexOf(dialog.textValue()));
    // Whatever the source of the index, the caller gets one it can use on items directly.
    if (index < 0 || index >= items.size()) return std::nullopt;
    return index;
}

std::optional<QString> QtPrompts::ask_reason(QWidget* parent, const ReasonRequest& request) {
    ReasonDialog dialog(parent, request);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.reason();
}

std::optional<FieldValues> QtPrompts::quick_form(QWidget* parent, const QString& title_text,
                                                 const std::vector<FormRow>& fields, const QString& ok_text) {
    QuickForm form(parent, title_text, fields, ok_text);
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return form.values();
}

bool QtPrompts::print_dialog(QWidget* parent, QPrinter& printer) {
    // Works on the caller's printer, which takes on the settings the user accepts. Nothing is
    // printed here: true only means the caller may go ahead.
    QPrintDialog dialog(&printer, parent);
    fit_print_dialog(dialog);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrompts::open_url(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

Prompts& prompts() {
    // Looked up on each call, so a replacement takes effect from the next prompt. Callers should
    // not keep the reference across install_prompts.
    if (g_installed) return *g_installed;
    static QtPrompts real;
    return real;
}

// Returns the previous pointer so that installs can nest: with A in place, installing B returns A,
// and passing A back restores it. Null returns to the real dialogs. The object must outlive its
// time as the installed one.
Prompts* install_prompts(Prompts* p) {
    Prompts* previous = g_installed;
    g_installed = p;
    return previous;
}

}  // namespace darsova::ui::components
