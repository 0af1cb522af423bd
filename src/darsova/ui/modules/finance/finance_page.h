#pragma once
// The finance page: the cash desk, the payments journal, the unpaid dues and the receipts statement
// in four tabs. Only the tab on show is reloaded, when the page is refreshed and each time a tab
// becomes current; each tab is built the first time it is shown (LazyTab). The unpaid list's
// collect action comes to the cash desk through collect_for. Every tab is a Page: the page holds
// no reads of its own.
#include <QTabWidget>
#include <QWidget>
#include <cstdint>

#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::finance {

class CashTab;
class PaymentsTab;
class ReceiptsTab;
class UnpaidTab;

class FinancePage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit FinancePage(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reloads the current tab only.
    void refresh() override;
    // The tab in front's: the cash desk holds the allocation being typed, which a reload would
    // erase; while it is on show, coming back to the window (a message box closed included)
    // reloads nothing.
    bool auto_refresh() const override;
    // Shows the cash desk with this payer ("E" student, "P" parent) and its open dues.
    void collect_for(const QString& kind, std::int64_t pid);

    // The tabs' contents, built when first asked for.
    CashTab* cash();
    PaymentsTab* payments();
    UnpaidTab* unpaid();
    ReceiptsTab* receipts();

  private:
    // Tests and benchmarks find the widgets by their names.
    components::AppContext& ctx;
    QTabWidget* tabs = nullptr;                   // "finance_tabs"
    components::LazyTab* cash_tab = nullptr;      // "finance_tab_cash"
    components::LazyTab* payments_tab = nullptr;  // "finance_tab_payments"
    components::LazyTab* unpaid_tab = nullptr;    // "finance_tab_unpaid"
    components::LazyTab* receipts_tab = nullptr;  // "finance_tab_receipts"
};

}  // namespace darsova::ui::finance
