#include "darsova/ui/modules/payroll/pay_tab.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "darsova/database/permission_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/payroll/pay_lists.h"

namespace darsova::ui::payroll {

namespace {

// The least height of a table of the tab: a few rows.
constexpr int SHORT_TABLE = 64;

// The dynamic property that keeps a button's caption key, so that button() finds it.
constexpr const char* KEY_PROPERTY = "payroll_key";

// The frameless strip that holds one bar. The bar never wraps and its buttons never shrink below
// their caption: when the tab is narrower than the bar, the strip scrolls sideways, and only then
// grows by the height of its scroll bar.
class BarStrip : public QScrollArea {
  public:
    explicit BarStrip(QWidget* bar) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        bar->setAutoFillBackground(false);
        setWidget(bar);
        viewport()->setAutoFillBackground(false);
        fit();
    }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QScrollArea::resizeEvent(e);
        fit();
    }

  private:
    void fit() {
        int h = widget()->sizeHint().height();
        if (widget()->minimumSizeHint().width() > width()) h += horizontalScrollBar()->sizeHint().height();
        if (h != height()) setFixedHeight(h);
    }
};

// The tab's column. Its height follows its width only once a loose row holds buttons: empty flow
// rows would still report a height that follows the width, and the window's scroll area then
// gives the page its preferred height instead of letting it shrink, which pushes the bars below
// the bottom of a laptop's screen.
class Column : public QVBoxLayout {
  public:
    explicit Column(QWidget* owner) : QVBoxLayout(owner) {}
    bool hasHeightForWidth() const override {
        for (const QLayout* row : loose)
            if (row->count() > 0) return QVBoxLayout::hasHeightForWidth();
        return false;
    }
    std::vector<const QLayout*> loose;
};

}  // namespace

PayTab::PayTab(components::AppContext& context, const QStringList& headers, QWidget* parent)
    : QWidget(parent), ctx(context) {
    auto* column = new Column(this);
    layout_ = column;

    auto* top = new QHBoxLayout;
    month = components::named(new QComboBox, "payroll_month");
    // Filling the chooser (signals blocked) never reloads anything; a user's choice does.
    connect(month, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { reload(); }); });
    top->addWidget(new QLabel(i18n::tr("payroll.month")));
    top->addWidget(month);
    totals = components::own_name(components::named(new QLabel, "Info"), "payroll_totals");
    top->addWidget(totals, 1);
    layout_->addLayout(top);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    table = components::named(new components::DataTable(headers), "payroll_summary");
    connect(table->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { components::guarded(this, [this] { load_detail(); }); });
    detail_tabs = components::named(new QTabWidget, "payroll_detail");
    // Low minimums: on a laptop screen the table and the detail give up height, never the bars
    // below them.
    table->view()->setMinimumHeight(SHORT_TABLE);
    splitter->addWidget(table);
    splitter->addWidget(detail_tabs);
    // The people of the month keep most of the height; the chosen one's detail is a few lines.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 1);
    layout_->addWidget(splitter, 1);

    actions = components::named(new components::FlowLayout, "payroll_actions");
    actions2 = components::named(new components::FlowLayout, "payroll_actions2");
    layout_->addLayout(actions);
    layout_->addLayout(actions2);
    column->loose = {actions, actions2};
}

void PayTab::refresh() {
    if (!may_read()) return;
    // Logged only: without the list the chooser keeps the months it shows.
    if (const auto months = components::query([](db::Session& s) { return months_items(s); })) {
        const QVariant keep = month->currentData().isValid()
                                  ? month->currentData()
                                  : QVariant(services::common::month_key(clock::today()));
        components::fill_combo(month, *months, std::nullopt, keep);
    }
    reload();
}

QPushButton* PayTab::make_button(const QString& key, const QString& perm, std::function<void()> fn,
                                 bool danger, bool primary) {
    QPushButton* b = primary ? components::primary_button(i18n::tr(key)) : new QPushButton(i18n::tr(key));
    if (danger) b->setObjectName(QStringLiteral("Danger"));
    b->setProperty(KEY_PROPERTY, key);
    // Disabled, never hidden, without the permission; the services check it again.
    components::allow(b, ctx.actor.can(perm));
    connect(b, &QPushButton::clicked, this,
            [this, fn = std::move(fn)] { components::guarded(this, [&fn] { fn(); }); });
    return b;
}

QPushButton* PayTab::bar_button(const QString& key, const QString& perm, std::function<void()> fn,
                                bool danger, bool primary) {
    QPushButton* b = make_button(key, perm, std::move(fn), danger, primary);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(36);
    b->setMinimumWidth(80);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

void PayTab::set_bar(const std::vector<QPushButton*>& buttons) {
    auto* strip = new QWidget;
    auto* bar = new QHBoxLayout(strip);
    bar->setSpacing(4);
    bar->setContentsMargins(0, 6, 0, 6);
    for (QPushButton* b : buttons) {
        if (!b) {
            bar->addSpacing(2);
            auto* line = new QFrame;
            line->setFrameShape(QFrame::VLine);
            line->setStyleSheet(QStringLiteral("color: #D5DBE3;"));
            bar->addWidget(line);
            bar->addSpacing(2);
        } else {
            // Never narrower than its caption.
            b->setMinimumWidth(std::max(b->minimumWidth(), b->sizeHint().width()));
            bar->addWidget(b);
        }
    }
    // Keeps the buttons together at the leading edge (the right one in Arabic).
    bar->addStretch(1);
    layout_->addWidget(new BarStrip(strip));
}

QPushButton* PayTab::add_action(const QString& key, const QString& perm, std::function<void()> fn,
                                bool danger, bool primary, int row) {
    QPushButton* b = make_button(key, perm, std::move(fn), danger, primary);
    (row == 1 ? actions : actions2)->addWidget(b);
    return b;
}

std::optional<std::int64_t> PayTab::selected() {
    const QVariant id = table->selected_id();
    if (!id.isValid()) {
        components::prompts().info(this, i18n::tr("payroll.select_person"));
        return std::nullopt;
    }
    return id.toLongLong();
}

void PayTab::select_person(std::int64_t person) {
    table->select_id(person);
}

std::optional<QString> PayTab::mois() const {
    const QVariant data = month->currentData();
    if (!data.isValid()) return std::nullopt;
    return data.toString();
}

QPushButton* PayTab::button(const QString& key) const {
    for (auto* b : findChildren<QPushButton*>())
        if (b->property(KEY_PROPERTY).toString() == key) return b;
    return nullptr;
}

void PayTab::load_month(const std::function<MonthRows(db::Session&, const QString&)>& read) {
    const auto chosen = mois();
    if (!chosen) return;
    const auto loaded = components::run_service(this, [&](db::Session& s) {
        components::BusyCursor busy;
        return read(s, *chosen);
    });
    if (loaded) {
        table->set_rows(loaded->rows);
        totals->setText(loaded->totals);
        shown_month_ = *chosen;
    } else if (shown_month_ != *chosen) {
        table->set_rows({});
        totals->clear();
        shown_month_.reset();
    }
    load_detail();
}

PayTab::OperationButtons PayTab::operation_buttons(const QString& manage, const QString& close_right,
                                                   const QString& reopen_right) {
    const QString docs = perm::DOCUMENTS_VOIR;
    return {
        bar_button(QStringLiteral("payroll.adjustments"), manage, [this] { adjustments(); }),
        bar_button(QStringLiteral("payroll.advance"), manage, [this] { advance(); }),
        bar_button(
            QStringLiteral("payroll.compute"), manage, [this] { compute(); }, false, true),
        bar_button(QStringLiteral("payroll.impute"), manage, [this] { impute(); }),
        bar_button(QStringLiteral("payroll.month_state"), docs, [this] { month_state(); }),
        bar_button(
            QStringLiteral("payroll.pay"), manage, [this] { pay(); }, false, true),
        bar_button(QStringLiteral("payroll.payslip"), docs, [this] { payslip(); }),
        bar_button(QStringLiteral("payroll.close"), close_right, [this] { close_month(); }),
        bar_button(
            QStringLiteral("payroll.reopen"), reopen_right, [this] { reopen(); }, true),
    };
}

QLabel* PayTab::add_calc_page(components::DataTable* lines, QWidget* beside_line) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* line = new QLabel;
    line->setObjectName(QStringLiteral("Info"));
    line->setWordWrap(true);
    auto* line_row = new QHBoxLayout;
    line_row->addWidget(line, 1);
    if (beside_line) {
        beside_line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        line_row->addWidget(beside_line);
    }
    layout->addLayout(line_row);
    layout->addWidget(lines, 1);
    detail_tabs->addTab(page, i18n::tr("payroll.tab_calc"));
    return line;
}

void PayTab::set_detail(std::vector<components::DataTable*> tables, QLabel* line) {
    // As low as the frame's table, so that the bars stay in sight on a laptop screen.
    for (auto* t : tables) t->view()->setMinimumHeight(table->view()->minimumHeight());
    detail_tables_ = std::move(tables);
    detail_line_ = line;
}

void PayTab::show_detail(const std::function<DetailRows(db::Session&, std::int64_t, const QString&)>& read) {
    const auto clear = [this](const QString& text) {
        for (auto* t : detail_tables_) t->set_rows({});
        detail_line_->setText(text);
    };
    const QVariant id = table->selected_id();
    if (!id.isValid()) {
        clear(i18n::tr("payroll.select_person"));
        return;
    }
    const std::int64_t person = id.toLongLong();
    const QString month_key = mois().value_or(QString());
    std::optional<DetailRows> shown;
    try {
        shown = components::query([&](db::Session& s) { return read(s, person, month_key); }, this, true);
    } catch (const components::QueryFailed&) {
        clear(QString());
        throw;
    }
    for (std::size_t i = 0; i < detail_tables_.size() && i < shown->tables.size(); ++i)
        detail_tables_[i]->set_rows(std::move(shown->tables[i]));
    detail_line_->setText(shown->line);
}

}  // namespace darsova::ui::payroll
