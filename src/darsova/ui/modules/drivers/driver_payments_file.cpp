#include "darsova/ui/modules/drivers/driver_payments_file.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/services/driver_reads.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::drivers {

namespace {

using components::DataTable;
using components::TableRow;
namespace reads = services::driver_reads;

i18n::Value text_value(const std::optional<QString>& text) {
    return text && !text->isEmpty() ? i18n::Value(*text) : i18n::Value();
}

i18n::Value date_cell(const std::optional<QDate>& d) {
    if (!d) return {};
    return i18n::Value(components::fmt_date(d));
}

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
    if (!ctx.actor.can(QStringLiteral("paie_chauffeurs.voir"))) return;  // pay figures are not read
    const std::int64_t id = driver_id;
    struct Shown {
        QString header;
        std::vector<TableRow> pay, adv;
    };
    const auto read = components::query(
        [&](db::Session& s) {
            const auto file = reads::pay_file(s, ctx.actor, id);
            Shown out;
            // In an Arabic window the heading starts from the right even though the name is in
            // Latin letters (a leading right-to-left mark sets the paragraph's direction).
            out.header = (i18n::is_rtl() ? QString(QChar(0x200F)) : QString()) + file.driver.nom_complet() +
                         QStringLiteral(" (") + file.driver.code + QStringLiteral(") \u2014 ") +
                         components::status_text(file.driver.statut);
            for (const auto& r : file.settlements)
                out.pay.emplace_back(r.id, std::vector<i18n::Value>{date_cell(r.date), r.mois,
                                                                    components::fmt_money(r.montant), r.mode,
                                                                    text_value(r.reference)});
            for (const auto& a : file.advances)
                out.adv.emplace_back(a.id, std::vector<i18n::Value>{
                                               date_cell(a.date), components::fmt_money(a.montant),
                                               components::fmt_money(a.balance), text_value(a.motif),
                                               components::status_text(a.statut == QLatin1String("ANNULEE")
                                                                           ? QStringLiteral("ANNULE")
                                                                           : QStringLiteral("VALIDE"))});
            return out;
        },
        this);
    if (!read) return;
    header->setText(read->header);
    t_pay->set_rows(read->pay);
    t_adv->set_rows(read->adv);
}

}  // namespace darsova::ui::drivers
