#pragma once
// The test double of Prompts: answers are queued in advance, one queue per kind of interaction,
// and every call is recorded. A call with no queued answer is answered as a cancel (no, nothing,
// not accepted) and counted in unanswered(), so a screen under test never blocks.
//
//   ScriptedPrompts prompts;              // installed for its lifetime
//   prompts.answer_confirm(true);
//   page.cancel_selected();
//   EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "darsova/ui/components/prompts.h"

namespace darsova::ui::components {

enum class PromptKind {
    Info,
    Warn,
    Critical,
    Confirm,
    OpenFile,
    SaveFile,
    ChooseFolder,
    Text,
    Int,
    Double,
    Item,
    QuickForm,
    Print,
    OpenUrl,
};

struct PromptCall {
    PromptKind kind;
    QPointer<QWidget> parent;
    bool had_parent = false;
    QString title;  // tr("app.name") for message boxes and questions, else the dialog's title
    // The message, question or label; the start folder or suggested path of a file dialog; the
    // url for OpenUrl.
    QString text;
    // The filter of a file dialog; the initial text of a text input; "value [minimum, maximum]" of
    // a number input; the confirm text of a quick form; the page size a print dialog opens on
    // ("A4").
    QString extra;
    QStringList items;  // entries of an item input; keys of a quick form's rows
};

class ScriptedPrompts : public Prompts {
  public:
    // Installs itself as the process's prompts; the destructor puts the previous ones back.
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    ScriptedPrompts& answer_confirm(bool yes);
    // For open_file, save_file and choose_folder alike; nothing means cancelled.
    ScriptedPrompts& answer_file(std::optional<QString> path);
    ScriptedPrompts& answer_text(std::optional<QString> text);
    ScriptedPrompts& answer_int(std::optional<int> value);
    ScriptedPrompts& answer_double(std::optional<double> value);
    ScriptedPrompts& answer_item(std::optional<QString> text);
    // The real form is built (not shown) and handed to `fill`, which may change its widgets; the
    // form's values are returned when fill returns true, nothing (cancel) when it returns false.
    ScriptedPrompts& answer_form(std::function<bool(QuickForm&)> fill);
    // Confirms the quick form with its defaults.
    ScriptedPrompts& answer_form_defaults();
    ScriptedPrompts& answer_form_cancel();
    ScriptedPrompts& answer_print(bool accepted);
    // Accepts the print dialog with its printer writing a PDF at pdf_path, as a user printing to a
    // file does, so that a test can read what was printed.
    ScriptedPrompts& answer_print_to(const QString& pdf_path);

    // Whether the next open_url finds a program to open with; without a queued answer it does.
    ScriptedPrompts& answer_open(bool opened);

    const std::vector<PromptCall>& calls() const { return calls_; }
    std::vector<PromptCall> calls(PromptKind kind) const;
    int count(PromptKind kind) const;
    // The texts of the recorded calls of one kind, in order.
    QStringList texts(PromptKind kind) const;
    int unanswered() const { return unanswered_; }
    // Answers queued and not consumed yet, all kinds together.
    int pending() const;
    // Forgets the calls and the queued answers.
    void reset();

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
    // Answered from the item queue: the position of the queued text among the items.
    std::optional<int> choose_item(QWidget* parent, const QString& title, const QString& label,
                                   const QStringList& items, int current) override;
    // Answered from the text queue and recorded as a text input: the title, the field's label as
    // text, the subject as extra, the two buttons' captions (go on, keep) as items.
    std::optional<QString> ask_reason(QWidget* parent, const ReasonRequest& request) override;
    std::optional<FieldValues> quick_form(QWidget* parent, const QString& title,
                                          const std::vector<FormRow>& fields,
                                          const QString& ok_text) override;
    bool print_dialog(QWidget* parent, QPrinter& printer) override;
    bool open_url(const QUrl& url) override;

  private:
    void record(PromptKind kind, QWidget* parent, const QString& title, const QString& text,
                const QString& extra = {}, const QStringList& items = {});
    template <class T>
    std::optional<T> take(std::deque<std::optional<T>>& queue);
    bool take_flag(std::deque<bool>& queue);

    Prompts* previous_ = nullptr;
    std::vector<PromptCall> calls_;
    int unanswered_ = 0;
    std::deque<bool> confirms_;
    std::deque<bool> opens_;
    std::deque<std::optional<QString>> files_;
    std::deque<std::optional<QString>> texts_;
    std::deque<std::optional<int>> ints_;
    std::deque<std::optional<double>> doubles_;
    std::deque<std::optional<QString>> items_;
    std::deque<std::function<bool(QuickForm&)>> forms_;
    std::deque<std::optional<QString>> prints_;  // accepted: a PDF path, or empty for the printer as set
};

}  // namespace darsova::ui::components
