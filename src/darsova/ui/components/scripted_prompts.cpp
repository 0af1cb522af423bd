/*
 * Stands in for the interactive prompts by replaying queued answers and logging each request. A
 * test fills the queues through the chainable answer_ methods; the overridden prompt methods first
 * record a PromptCall, then take the front of the matching queue. Queues are first in, first out
 * and independent of each other, so only the order within one queue has to match the order of the
 * prompts. Afterwards calls, count and texts filter the log, while unanswered_ and pending show
 * where script and run diverged.
 */
#include "darsova/ui/components/scripted_prompts.h"

#include <QPrinter>
#include <utility>

#include "darsova/i18n/translation.h"

namespace darsova::ui::components {

ScriptedPrompts::ScriptedPrompts() {
    // The pointer returned here is what the destructor reinstalls, so nested instances must be
    // destroyed in reverse order of construction; otherwise an outer one could be put back after
    // its own destruction.
    previous_ = install_prompts(this);
}

ScriptedPrompts::~ScriptedPrompts() {
    install_prompts(previous_);
}

ScriptedPrompts& ScriptedPrompts::answer_confirm(bool yes) {
    confirms_.push_back(yes);
    return *this;
}
ScriptedPrompts& ScriptedPrompts::answer_file(std::optional<QString> path) {
    files_.push_back(std::move(path));
    return *this;
}
ScriptedPrompts& ScriptedPrompts::answer_text(std::optional<QString> text) {
    texts_.push_back(std::move(text));
    return *this;
}
ScriptedPrompts& ScriptedPrompts::answer_int(std::optional<int> value) {
    ints_.push_back(value);
    return *this;
}
ScriptedPrompts& ScriptedPrompts::answer_double(std::optional<double> value) {
    doubles_.push_back(value);
    return *this;
}
ScriptedPrompts& ScriptedPrompts::answer_item(std::optional<QString> text) {
    items_.push_back(std::move(text));
    return *this;
}
ScriptedPrompts& ScriptedPrompts::answer_form(std::function<bool(QuickForm&)> fill) {
    forms_.push_back(std::move(fill));
    return *this;
}
ScriptedPrompts& ScriptedPrompts::answer_form_defaults() {
    return answer_form([](QuickForm&) { return true; });
}
ScriptedPrompts& ScriptedPrompts::answer_form_cancel() {
    return answer_form([](QuickForm&) { return false; });
}
ScriptedPrompts& ScriptedPrompts::answer_print(bool accepted) {
    // Acceptance without a file is an empty string and refusal is nullopt; print_dialog depends on
    // that difference, since it treats any engaged value as accepted.
    prints_.push_back(accepted ? std::optional<QString>(QString()) : std::nullopt);
    return *this;
}
ScriptedPrompts& ScriptedPrompts::answer_print_to(const QString& pdf_path) {
    prints_.push_back(pdf_path);
    return *this;
}

std::vector<PromptCall> ScriptedPrompts::calls(PromptKind kind) const {
    std::vector<PromptCall> out;
    for (const auto& c : calls_)
        if (c.kind == kind) out.push_back(c);
    return out;
}

int ScriptedPrompts::count(PromptKind kind) const {
    // Filters through calls(kind), which copies the matching records, so the count always agrees
    // with that list.
    return static_cast<int>(calls(kind).size());
}

QStringList ScriptedPrompts::texts(PromptKind kind) const {
    QStringList out;
    for (const auto& c : calls_)
        if (c.kind == kind) out << c.text;
    return out;
}

int ScriptedPrompts::pending() const {
    // Counts queued entries, cancels included: two confirm answers and one nullopt file answer
    // give 3. Zero after a scenario means the whole script was consumed.
    return static_cast<int>(confirms_.size() + files_.size() + texts_.size() + ints_.size() +
                            doubles_.size() + items_.size() + forms_.size() + prints_.size() + opens_.size());
}

// Leaves previous_ alone, so the object stays installed and can be scripted again for a second
// scenario.
void ScriptedPrompts::reset() {
    calls_.clear();
    unanswered_ = 0;
    confirms_.clear();
    opens_.clear();
    files_.clear();
    texts_.clear();
    ints_.clear();
    doubles_.clear();
    items_.clear();
    forms_.clear();
    prints_.clear();
}

void ScriptedPrompts::record(PromptKind kind, QWidget* parent, const QString& title, const QString& text,
                             const QString& extra, const QStringList& items) {
    // had_parent is stored next to the pointer because a QPointer turns null once its widget is
    // destroyed; the flag still tells that the call had an owner.
    calls_.push_back(PromptCall{kind, parent, parent != nullptr, title, text, extra, items});
}

template <class T>
std::optional<T> ScriptedPrompts::take(std::deque<std::optional<T>>& queue) {
    // An empty queue and a queued nullopt both return nullopt, but only the empty queue raises
    // unanswered_, which keeps a scripted cancel apart from a forgotten answer.
    if (queue.empty()) {
        ++unanswered_;
        return std::nullopt;
    }
    std::optional<T> value;
    // The content has to be moved out before pop_front destroys the element it lives in.
    if (queue.front()) value.emplace(std::move(*queue.front()));
    queue.pop_front();
    return value;
}

bool ScriptedPrompts::take_flag(std::deque<bool>& queue) {
    // A missing answer counts as no, the cancelling choice, and is tallied like in take.
    if (queue.empty()) {
        ++unanswered_;
        return false;
    }
    const bool value = queue.front();
    queue.pop_front();
    return value;
}

void ScriptedPrompts::info(QWidget* parent, const QString& text) {
    record(PromptKind::Info, parent, i18n::tr("app.name"), text);
}
void ScriptedPrompts::warn(QWidget* parent, const QString& text) {
    record(PromptKind::Warn, parent, i18n::tr("app.name"), text);
}
void ScriptedPrompts::critical(QWidget* parent, const QString& text) {
    record(PromptKind::Critical, parent, i18n::tr("app.name"), text);
}

bool ScriptedPrompts::confirm(QWidget* parent, const QString& text) {
    record(PromptKind::Confirm, parent, i18n::tr("app.name"), text);
    return take_flag(confirms_);
}

std::optional<QString> ScriptedPrompts::open_file(QWidget* parent, const QString& title, const QString& dir,
                                                  const QString& filter) {
    record(PromptKind::OpenFile, parent, title, dir, filter);
    // open_file, save_file and choose_folder all draw from files_, so their answers must be queued
    // in the order the three are called, whichever comes first.
    return take(files_);
}

std::optional<QString> ScriptedPrompts::save_file(QWidget* parent, const QString& title,
                                                  const QString& suggested, const QString& filter) {
    record(PromptKind::SaveFile, parent, title, suggested, filter);
    return take(files_);
}

std::optional<QString> ScriptedPrompts::choose_folder(QWidget* parent, const QString& title,
                                                      const QString& dir) {
    record(PromptKind::ChooseFolder, parent, title, dir);
    return take(files_);
}

std::optional<QString> ScriptedPrompts::get_text(QWidget* parent, const QString& title, const QString& label,
                                                 const QString& text, QLineEdit::EchoMode) {
    record(PromptKind::Text, parent, title, label, text);
    return take(texts_);
}

std::optional<QString> ScriptedPrompts::ask_reason(QWidget* parent, const ReasonRequest& request) {
    record(PromptKind::Text, parent, request.title, request.label, request.subject,
           {request.accept, request.keep});
    // Shares texts_ and PromptKind::Text with get_text, so count(PromptKind::Text) includes both
    // and their answers must be queued in call order.
    return take(texts_);
}

std::optional<int> ScriptedPrompts::get_int(QWidget* parent, const QString& title, const QString& label,
                                            int value, int minimum, int maximum, int) {
    // The range is recorded but not enforced on the queued answer. A value of 5 between 1 and 10
    // is logged as "5 [1, 10]".
    record(PromptKind::Int, parent, title, label,
           QStringLiteral("%1 [%2, %3]").arg(value).arg(minimum).arg(maximum));
    return take(ints_);
}

std::optional<double> ScriptedPrompts::get_double(QWidget* parent, const QString& title, const QString& label,
                                                  double value, double minimum, double maximum,
                                                  int decimals) {
    // Fixed notation with the requested decimals: 1.5 between 0 and 20 with two decimals is logged
    // as "1.50 [0.00, 20.00]".
    record(PromptKind::Double, parent, title, label,
           QStringLiteral("%1 [%2, %3]")
               .arg(value, 0, 'f', decimals)
               .arg(minimum, 0, 'f', decimals)
               .arg(maximum, 0, 'f', decimals));
    return take(doubles_);
}

std::optional<QString> ScriptedPrompts::get_item(QWidget* parent, const QString& title, const QString& label,
                                                 const QStringList& items, int, bool) {
    record(PromptKind::Item, parent, title, label, {}, items);
    return take(items_);
}

std::optional<int> ScriptedPrompts::choose_item(QWidget* parent, const QString& title, const QString& label,
                                                const QStringList& items, int) {
    record(PromptKind::Item, parent, title, label, {}, items);
    const auto text = take(items_);
    if (!text) return std::nullopt;
    // With items A, B, C a queued "B" gives 1; duplicates give the first position. A text that is
    // not among the items is consumed and acts as a cancel without raising unanswered_.
    const auto index = items.indexOf(*text);
    if (index < 0) return std::nullopt;
    return static_cast<int>(index);
}

std::optional<FieldValues> ScriptedPrompts::quick_form(QWidget* parent, const QString& title,
                                                       const std::vector<FormRow>& fields,
                                                       const QString& ok_text) {
    QStringList keys;
    for (const auto& row : fields) keys << row.key;
    record(PromptKind::QuickForm, parent, title, {}, ok_text, keys);
    if (forms_.empty()) {
        ++unanswered_;
        return std::nullopt;
    }
    // The callback is moved out and popped before it runs, so a nested quick_form started from it
    // would meet the next answer and not this one again.
    const auto fill = std::move(forms_.front());
    forms_.pop_front();
    // Built even when the callback will cancel, because the callback receives the form; values are
    // read only after it has returned true.
    QuickForm form(parent, title, fields, ok_text);
    if (!fill(form)) return std::nullopt;
    return form.values();
}

bool ScriptedPrompts::print_dialog(QWidget* parent, QPrinter& printer) {
    // The page size is recorded before the answer is applied, so the log shows what the caller had
    // set on the printer.
    record(PromptKind::Print, parent, {}, {}, printer.pageLayout().pageSize().key());
    const auto answer = take(prints_);
    // Only a non-empty path redirects the printer to a PDF; a plain acceptance leaves its output
    // settings untouched, and a cancel changes nothing.
    if (answer && !answer->isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*answer);
    }
    return answer.has_value();
}

bool ScriptedPrompts::open_url(const QUrl& url) {
    record(PromptKind::OpenUrl, nullptr, {}, url.toString());
    // Unlike the other prompts, an unscripted call succeeds and does not raise unanswered_, so
    // only a failed opening needs queueing.
    if (opens_.empty()) return true;
    const bool opened = opens_.front();
    opens_.pop_front();
    return opened;
}

ScriptedPrompts& ScriptedPrompts::answer_open(bool opened) {
    opens_.push_back(opened);
    return *this;
}

}  // namespace darsova::ui::components
