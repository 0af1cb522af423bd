#include "darsova/ui/modules/drivers/driver_payments_file.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/services/driver_reads.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/drivers/driver_fields.h"

namespace darsova::ui::drivers {

namespace {

using components::DataTable;
using components::TableRow;
namespace reads = services::driver_reads;

}  // namespace

DriverPaymentsFile::DriverPaymentsFile(components::AppContext& context, std::int64_t driver, QWidget* parent)
    : QDialog(parent), ctx(context), driver_id(driver) {
    components::fit_dialog(this, 800, 480);
    auto* lay = new QVBoxLayout(this);
    header = new QLabel;
    header->setObjectName(QStringLiteral("PageTitle"));
    lay->addWidget(header);
    tabs = new QTabWidget;
    t_pay = components::named(new DataTable(i18n::tr_all({"common.date", "payroll.month", "payroll.amount",
                                                          "finance.mode", "finance.reference"}),
                                            nullptr, false),
                              "t_pay");
    t_adv = components::named(new DataTable(i18n::tr_all({"common.date", "payroll.amount", "payroll.balance",
                                                          "common.reason", "common.status"}),
                                            nullptr, false),
                              "t_adv");
    tabs->addTab(t_pay, i18n::tr("payroll.tab_payments"));
    tabs->addTab(t_adv, i18n::tr("payroll.tab_advances"));
    lay->addWidget(tabs, 1);
    auto* close = new QPushButton(i18n::tr("common.close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(close, 0, Qt::AlignRight);
    refresh();
}

void DriverPaymentsFile::refresh() {
    if (!ctx.actor.can(perm::PAIE_CHAUFFEURS_VOIR)) return;  // pay figures are not read
    const std::int64_t id = driver_id;
    struct Shown {
        QString header;
        std::vector<TableRow> pay, adv;
    };
    const auto read = components::query(
        [&](db::Session& s) {
            const auto file = reads::pay_file(s, ctx.actor, id);
            Shown out;
            out.header = file_heading(file.driver.nom_complet(), file.driver.code, file.driver.statut);
            for (const auto& r : file.settlements) out.pay.emplace_back(r.id, settlement_cells(r));
            for (const auto& a : file.advances) out.adv.emplace_back(a.id, advance_cells(a));
            return out;
        },
        this);
    if (!read) return;
    header->setText(read->header);
    t_pay->set_rows(read->pay);
    t_adv->set_rows(read->adv);
}

}  // namespace darsova::ui::drivers
