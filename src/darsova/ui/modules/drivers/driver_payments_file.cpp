/*
 * Fills two read-only tables, settlements and advances, from a single query that also gives the
 * heading. The constructor declares the sections, picks up their tables and opens the dialog;
 * read_head() does all the reading.
 */
#include "darsova/ui/modules/drivers/driver_payments_file.h"

#include "darsova/i18n/translation.h"
#include "darsova/services/drivers/reads.h"
#include "darsova/ui/components/driver_fields.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::drivers {

namespace {

using components::TableRow;
namespace ds_reads = services::drivers::reads;

}  // namespace

// Both tables are filled by the heading's one read: the sections have no reader of their own.
DriverPaymentsFile::DriverPaymentsFile(components::AppContext& context, std::int64_t driver, QWidget* parent)
    : PersonFile(context, driver, "DriverPaymentsFile", false, parent), driver_id(driver) {
    // The sections must stay in the order of the Tab enum, whose values are passed to table()
    // below, and the columns in the order of the cells built for each row.
    add_sections({
        {"payroll.tab_payments",
         "driver_pay",
         {"common.date", "payroll.month", "payroll.amount", "finance.mode", "finance.reference"}},
        {"payroll.tab_advances",
         "driver_advances",
         {"common.date", "payroll.amount", "payroll.balance", "common.reason", "common.status"}},
    });
    // read_head() uses both table pointers without a check, so they are set before open().
    t_pay = table(PAYMENTS_TAB);
    t_adv = table(ADVANCES_TAB);
    open(800, 480);
}

bool DriverPaymentsFile::read_head() {
    if (!ctx.actor.can(perm::PAIE_CHAUFFEURS_VOIR)) return false;  // pay figures are not read
    const std::int64_t id = driver_id;
    struct Shown {
        QString header;
        std::vector<TableRow> pay, adv;
    };
    // The query only gathers texts and rows. The widgets are touched after it succeeded, so the
    // heading and the two tables change together or not at all.
    const auto read = components::query(
        [&](db::Session& s) {
            const auto file = ds_reads::pay_file(s, ctx.actor, id);
            Shown out;
            out.header =
                components::file_heading(file.driver.nom_complet(), file.driver.code, file.driver.statut);
            for (const auto& r : file.settlements)
                out.pay.emplace_back(r.id, components::settlement_cells(r));
            for (const auto& a : file.advances) out.adv.emplace_back(a.id, components::advance_cells(a));
            return out;
        },
        this);
    if (!read) return false;
    header->setText(read->header);
    t_pay->set_rows(read->pay);
    t_adv->set_rows(read->adv);
    return true;
}

}  // namespace darsova::ui::drivers
