/*
 * Builds four tabs from factories that run later, and passes each refresh, and the question
 * whether to refresh by itself, on to the current tab. The unpaid list is given a callback into
 * collect_for, so it needs no pointer to the cash desk. That call brings the cash desk to the
 * front before choosing the payer, and the accessors reach a tab's content through its LazyTab.
 */
#include "darsova/ui/modules/finance/finance_page.h"

#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/finance/cash_tab.h"
#include "darsova/ui/modules/finance/payments_journal_tab.h"
#include "darsova/ui/modules/finance/receipts_statement_tab.h"
#include "darsova/ui/modules/finance/unpaid_tab.h"

namespace darsova::ui::finance {

FinancePage::FinancePage(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.finance")));
    tabs = components::named(new QTabWidget, "finance_tabs");

    using components::LazyTab;
    // The factories capture the page and can run after this constructor has returned. The tabs
    // become its descendants through the tab widget and the layout, so they are destroyed with it.
    cash_tab = new LazyTab([this](QWidget* holder) { return new CashTab(ctx, holder); });
    payments_tab = new LazyTab([this](QWidget* holder) { return new PaymentsTab(ctx, holder); });
    unpaid_tab = new LazyTab([this](QWidget* holder) {
        return new UnpaidTab(
            ctx, [this](const QString& kind, std::int64_t pid) { collect_for(kind, pid); }, holder);
    });
    receipts_tab = new LazyTab([this](QWidget* holder) { return new ReceiptsTab(ctx, holder); });
    // Named after their titles' keys, as tests and benchmarks find them.
    components::named(cash_tab, "finance_tab_cash");
    components::named(payments_tab, "finance_tab_payments");
    components::named(unpaid_tab, "finance_tab_unpaid");
    components::named(receipts_tab, "finance_tab_receipts");
    tabs->addTab(cash_tab, i18n::tr("finance.tab_cash"));
    tabs->addTab(payments_tab, i18n::tr("finance.tab_payments"));
    tabs->addTab(unpaid_tab, i18n::tr("finance.tab_unpaid"));
    tabs->addTab(receipts_tab, i18n::tr("finance.tab_receipts"));

    // Connected last: adding the tabs reads nothing.
    components::follow_tabs(this, tabs);
    layout->addWidget(tabs);
}

void FinancePage::refresh() {
    components::refresh_current_tab(tabs);
}

bool FinancePage::auto_refresh() const {
    return components::current_tab_auto_refresh(tabs);
}

void FinancePage::collect_for(const QString& kind, std::int64_t pid) {
    tabs->setCurrentWidget(cash_tab);  // a change of tab reloads the cash desk first
    // When the cash desk is already in front, setCurrentWidget changes nothing and no reload
    // follows, so this call alone brings up the payer's dues.
    cash()->select_payer(kind, pid);
}

CashTab* FinancePage::cash() {
    return cash_tab->content_as<CashTab>();
}

PaymentsTab* FinancePage::payments() {
    return payments_tab->content_as<PaymentsTab>();
}

UnpaidTab* FinancePage::unpaid() {
    return unpaid_tab->content_as<UnpaidTab>();
}

ReceiptsTab* FinancePage::receipts() {
    return receipts_tab->content_as<ReceiptsTab>();
}

}  // namespace darsova::ui::finance
