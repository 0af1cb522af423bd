/*
 * Lays out a searchable list and keeps two filters apart: a status change goes through refresh and
 * read_rows to the database, while typing only filters the rows held in listed_. Both paths end in
 * apply_search, so the table shows the last rows read, narrowed by the current search text. User
 * actions run through guarded.
 */
#include "darsova/ui/components/person_list.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"

namespace darsova::ui::components {

PersonList::PersonList(AppContext& context, const ListFrame& frame, QWidget* parent)
    : QWidget(parent), ctx(context) {
    const QString prefix = QString::fromLatin1(frame.prefix);
    // A prefix of "x" and "search" give "x_search". The bytes returned are a temporary, so
    // constData() is used within the same statement and not stored.
    const auto name = [&](const char* what) { return (prefix + QLatin1Char('_') + what).toLatin1(); };
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QHBoxLayout;
    search = named(new QLineEdit, name("search").constData());
    search->setPlaceholderText(i18n::tr(frame.search_hint));
    search->setClearButtonEnabled(true);
    status = named(new QComboBox, name("status").constData());
    // Filled before the signals are connected below: a change of index here would otherwise call
    // refresh, and so the pure virtual read_rows, during construction.
    fill_combo(status, frame.statuses, i18n::tr("common.all"));
    btn_new = named(primary_button(i18n::tr(frame.new_text)), name("new").constData());
    allow(btn_new, frame.may_create);
    filters->addWidget(search, 1);
    filters->addWidget(status);
    filters->addWidget(btn_new);
    layout->addLayout(filters);

    table = named(new DataTable(frame.headers, nullptr, false), name("table").constData());
    layout->addWidget(table, 1);

    auto* actions = new QWidget;
    flow_ = new FlowLayout(actions);
    flow_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(actions);

    connect(search, &QLineEdit::textChanged, this, [this] { guarded(this, [this] { apply_search(); }); });
    connect(status, &QComboBox::currentIndexChanged, this, [this] { guarded(this, [this] { refresh(); }); });
}

QPushButton* PersonList::add_action(const QString& text, const char* name, bool enabled,
                                    std::function<void()> run) {
    auto* b = named(new QPushButton(text), name);
    allow(b, enabled);  // under a right
    flow_->addWidget(b);
    on_click(b, std::move(run));
    return b;
}

void PersonList::on_click(QPushButton* button, std::function<void()> run) {
    connect(button, &QPushButton::clicked, this, [this, run = std::move(run)] { guarded(this, run); });
}

void PersonList::on_double_click(std::function<void()> run) {
    connect(table->view(), &QAbstractItemView::doubleClicked, this,
            [this, run = std::move(run)] { guarded(this, run); });
}

void PersonList::refresh() {
    // An entry without data gives an invalid variant, passed on as nullopt, which read_rows takes
    // as every status.
    const QVariant wanted = status->currentData();
    const auto read = query(
        [&](db::Session& s) {
            // Lives only as long as the read itself, inside the callback.
            BusyCursor busy;
            return read_rows(s, wanted.isValid() ? std::optional<QString>(wanted.toString()) : std::nullopt);
        },
        this);
    if (read) listed_ = std::move(*read);
    apply_search();
}

void PersonList::apply_search() {
    BusyCursor busy;
    table->set_rows(matching(listed_, search->text()));
}

// A double click does not pass through the button, so the enabled state is checked here as well as
// the selection.
std::optional<std::int64_t> PersonList::selected_for(const QPushButton* action) const {
    const QVariant id = table->selected_id();
    if (!id.isValid() || !action->isEnabled()) return std::nullopt;
    return id.toLongLong();
}

QString PersonList::current_code() const {
    // The view's row number is looked up in the proxy, whose order may differ from the source
    // model's. With no current row the number is -1.
    const int row = table->view()->currentIndex().row();
    return row >= 0 ? table->proxy()->index(row, 0).data().toString() : QString();
}

}  // namespace darsova::ui::components
