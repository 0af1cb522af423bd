#pragma once
// Every modal interaction of the program goes through one Prompts object: message boxes, yes/no
// questions, file and folder dialogs, input dialogs, the quick form, the print dialog and opening a
// file or link with the desktop. The program uses the Qt implementation; tests install a scripted
// one (scripted_prompts.h) so that screens can be driven on the offscreen platform without
// blocking. Message boxes carry the title tr("app.name").
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <vector>

#include "darsova/ui/components/field_values.h"
#include "darsova/ui/components/quick_form.h"
#include "darsova/ui/components/reason_dialog.h"

class QPrinter;
class QWidget;

namespace darsova::ui::components {

class Prompts {
  public:
    virtual ~Prompts() = default;

    virtual void info(QWidget* parent, const QString& text) = 0;
    virtual void warn(QWidget* parent, const QString& text) = 0;
    virtual void critical(QWidget* parent, const QString& text) = 0;
    // True only when the user answered yes.
    virtual bool confirm(QWidget* parent, const QString& text) = 0;

    // The chosen path, or nothing when the dialog was cancelled.
    virtual std::optional<QString> open_file(QWidget* parent, const QString& title, const QString& dir,
                                             const QString& filter) = 0;
    virtual std::optional<QString> save_file(QWidget* parent, const QString& title, const QString& suggested,
                                             const QString& filter) = 0;
    virtual std::optional<QString> choose_folder(QWidget* parent, const QString& title,
                                                 const QString& dir) = 0;

    // Input dialogs: the value entered, or nothing when the dialog was cancelled.
    virtual std::optional<QString> get_text(QWidget* parent, const QString& title, const QString& label,
                                            const QString& text = {},
                                            QLineEdit::EchoMode echo = QLineEdit::Normal) = 0;
    virtual std::optional<int> get_int(QWidget* parent, const QString& title, const QString& label, int value,
                                       int minimum, int maximum, int step = 1) = 0;
    virtual std::optional<double> get_double(QWidget* parent, const QString& title, const QString& label,
                                             double value, double minimum, double maximum, int decimals) = 0;
    // The text of the chosen entry.
    virtual std::optional<QString> get_item(QWidget* parent, const QString& title, const QString& label,
                                            const QStringList& items, int current = 0,
                                            bool editable = false) = 0;
    // The position in `items` of the entry chosen from a fixed list: two entries that read alike
    // stay two choices.
    virtual std::optional<int> choose_item(QWidget* parent, const QString& title, const QString& label,
                                           const QStringList& items, int current = 0) = 0;

    // The reason for an undoing (reason_dialog.h), as typed, when the user chose to go on; nothing
    // when the user kept everything as it was.
    virtual std::optional<QString> ask_reason(QWidget* parent, const ReasonRequest& request) = 0;

    // The quick form (quick_form.h): its values when confirmed.
    virtual std::optional<FieldValues> quick_form(QWidget* parent, const QString& title,
                                                  const std::vector<FormRow>& fields,
                                                  const QString& ok_text) = 0;

    // The system print dialog for `printer`: true when the user accepted it.
    virtual bool print_dialog(QWidget* parent, QPrinter& printer) = 0;

    // Opens a file, a folder or a link with the desktop's default application.
    virtual bool open_url(const QUrl& url) = 0;
};

// The real dialogs.
class QtPrompts : public Prompts {
  public:
    void info(QWidget* parent, const QString& text) override;
    void warn(QWidget* parent, const QString& text) override;
    void critical(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    std::optional<QString> open_file(QWidget* parent, const QString& title, const QString& dir,
                                     const QString& filter) override;
    std::optional<QString> save_file(QWidget* parent, const QString& title, const QString& suggested,
                                     const QString& filter) override;
    std::optional<QString> choose_folder(QWidget* parent, const QString& title, const QString& dir) override;
    std::optional<QString> get_text(QWidget* parent, const QString& title, const QString& label,
                                    const QString& text, QLineEdit::EchoMode echo) override;
    std::optional<int> get_int(QWidget* parent, const QString& title, const QString& label, int value,
                               int minimum, int maximum, int step) override;
    std::optional<double> get_double(QWidget* parent, const QString& title, const QString& label,
                                     double value, double minimum, double maximum, int decimals) override;
    std::optional<QString> get_item(QWidget* parent, const QString& title, const QString& label,
                                    const QStringList& items, int current, bool editable) override;
    std::optional<int> choose_item(QWidget* parent, const QString& title, const QString& label,
                                   const QStringList& items, int current) override;
    std::optional<QString> ask_reason(QWidget* parent, const ReasonRequest& request) override;
    std::optional<FieldValues> quick_form(QWidget* parent, const QString& title,
                                          const std::vector<FormRow>& fields,
                                          const QString& ok_text) override;
    bool print_dialog(QWidget* parent, QPrinter& printer) override;
    bool open_url(const QUrl& url) override;
};

// The process's prompts: the installed ones, else the Qt implementation.
Prompts& prompts();
// Installs `p` for the process (not owned); nullptr puts the Qt implementation back. Returns the
// previously installed object (nullptr when it was the Qt implementation).
Prompts* install_prompts(Prompts* p);

}  // namespace darsova::ui::components
