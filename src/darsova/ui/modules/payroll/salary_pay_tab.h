#pragma once
// The pay tab of a payroll paid a fixed monthly salary, the drivers' and each salaried-staff
// category's: the month's people with their figures and totals, the selected person's month below
// (its computation line over its lines, its settlements, the person's advances) and the bar of
// nine operations. Everything the two payrolls share lives here once; a concrete tab only names
// its people, its reads, its service calls and its documents. Every figure is read again at each
// load; every operation asks once, then makes one service call on the selected person's month of
// the chosen month, looked up (and opened when missing) inside that call's own write. The forms'
// defaults are read without opening anything.
#include <QLabel>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/services/payroll/pay_tab_reads.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/payroll/pay_tab.h"

namespace darsova::ui::payroll {

class SalaryPayTab : public PayTab {
    Q_OBJECT
  public:
    using Id = std::int64_t;
    using PayLine = services::payroll::reads::PayLine;
    using MonthLines = services::payroll::reads::MonthLines;
    using PayMonth = services::payroll::reads::PayMonth;
    using PayFigures = services::payroll::reads::PayFigures;
    using AdvanceLine = services::payroll::reads::AdvanceLine;
    using DocumentWriter = std::function<QString(db::Session&, const QString&)>;

    // The payroll's permission codes and its totals line.
    struct Rights {
        QString view, manage, close, reopen;
        QString totals_key;  // with `due`, `paid` and `n`
    };

    // Whether the actor may see this payroll: without it the tab is disabled and never read.
    bool may_read() const override;
    // Loads the chosen month in a write transaction (the payrolls' overview opens the missing
    // months), then the selected person's detail. A refused or failed load is shown once; the
    // table then keeps its rows when they are the same month's and is emptied otherwise.
    void reload() override;
    // Reads the selected person's month (opening nothing) into the detail. A failed read is shown
    // and empties it, so that no other person's or month's figures stand under this selection.
    void load_detail() override;

    // Inside the caller's write session: the selected month's period of the person, opened when
    // missing (the payroll's viewing right).
    virtual Id period_id(db::Session& s, Id person_id) = 0;

    // The operations of the bar.
    void adjustments() override;
    void advance() override;
    void compute() override;
    void impute() override;
    void close_month() override;
    void reopen() override;
    void month_state() override;
    void pay() override;
    void payslip() override;

  protected:
    // `person_header` heads the first column (the person's name); reads nothing.
    SalaryPayTab(components::AppContext& ctx, const char* person_header, Rights rights,
                 QWidget* parent = nullptr);

    // ---- What each payroll gives ----
    // The month's people, in the payroll's order (write session: the overview opens months).
    virtual MonthLines month_lines(db::Session& s, const QString& mois) = 0;
    // One person's month, read only.
    virtual PayMonth month_detail(db::Session& s, Id person_id, const QString& mois) = 0;
    // The month's figures when it was opened, read only.
    virtual std::optional<PayFigures> month_figures(db::Session& s, Id person_id, const QString& mois) = 0;
    // The person's advances with something left to charge, newest first.
    virtual std::vector<AdvanceLine> open_advances(db::Session& s, Id person_id) = 0;
    // The service calls, each in the action's write session.
    virtual void set_adjustments(db::Session& s, Id period, const Money& primes, const Money& indemn,
                                 const Money& retenues) = 0;
    virtual void compute_period(db::Session& s, Id period) = 0;
    virtual void record_advance(db::Session& s, Id person_id, const Money& amount, Id mode, const QDate& when,
                                const std::optional<QString>& reason) = 0;
    virtual void impute_advance(db::Session& s, Id advance_id, Id period, const Money& amount) = 0;
    virtual void record_payment(db::Session& s, Id period, const Money& amount, Id mode, const QDate& when,
                                const QString& reference, bool exceptional,
                                const std::optional<QString>& justification) = 0;
    virtual void close_period(db::Session& s, Id period) = 0;
    virtual void reopen_period(db::Session& s, Id period, const QString& reason) = 0;
    // The documents: the proposed file names and their writers (copied: they capture by value).
    // The payslip's writer opens the person's month when missing, in the document's own write.
    virtual QString payslip_name(Id person_id, const QString& mois) const = 0;
    virtual DocumentWriter payslip_writer(Id person_id, const QString& mois) const = 0;
    virtual QString month_state_name(const QString& mois) const = 0;
    virtual DocumentWriter month_state_writer(const QString& mois) const = 0;

  private:
    // The computation line of a month as read.
    static QString calc_line(const PayMonth& month);

    Rights rights_;
    // Tests find the detail by its names; the computation line keeps the theme's beside its own.
    QLabel* calc_info = nullptr;               // "Info", own name "payroll_calc"
    components::DataTable* t_elems = nullptr;  // "payroll_lines"
    components::DataTable* t_pay = nullptr;    // "payroll_payments"
    components::DataTable* t_adv = nullptr;    // "payroll_advances"
};

// A fixed-salary pay tab on the payroll's pay ledger (pay_ledger/ledger.h): `Book` names the payroll
// (`Payroll`, the services' description whose ledger writes and whose figures are read), its
// month reader, its payslip and the payslip's file-name prefix. The month's list and month state
// stay the concrete tab's.
template <class Book>
class LedgerPayTab : public SalaryPayTab {
    static constexpr services::pay_ledger::PayLedger<typename Book::Payroll> ledger{};

  public:
    Id period_id(db::Session& s, Id person_id) override {
        return ledger.get_period(s, ctx.actor, person_id, mois().value_or(QString())).id;
    }

  protected:
    using SalaryPayTab::SalaryPayTab;

    PayMonth month_detail(db::Session& s, Id person_id, const QString& mois) override {
        return Book::month(s, ctx.actor, person_id, mois);
    }
    std::optional<PayFigures> month_figures(db::Session& s, Id person_id, const QString& mois) override {
        return services::payroll::reads::month_figures<typename Book::Payroll>(s, ctx.actor, person_id, mois);
    }
    std::vector<AdvanceLine> open_advances(db::Session& s, Id person_id) override {
        return services::payroll::reads::advances_to_charge<typename Book::Payroll>(s, ctx.actor, person_id);
    }
    void set_adjustments(db::Session& s, Id period, const Money& primes, const Money& indemn,
                         const Money& retenues) override {
        ledger.set_adjustments(s, ctx.actor, period, primes, indemn, retenues);
    }
    void compute_period(db::Session& s, Id period) override { ledger.compute_period(s, ctx.actor, period); }
    void record_advance(db::Session& s, Id person_id, const Money& amount, Id mode, const QDate& when,
                        const std::optional<QString>& reason) override {
        ledger.record_advance(s, ctx.actor, person_id, amount, mode, when, reason);
    }
    void impute_advance(db::Session& s, Id advance_id, Id period, const Money& amount) override {
        ledger.impute_advance(s, ctx.actor, advance_id, period, amount);
    }
    void record_payment(db::Session& s, Id period, const Money& amount, Id mode, const QDate& when,
                        const QString& reference, bool exceptional,
                        const std::optional<QString>& justification) override {
        ledger.record_payment(s, ctx.actor, period, amount, mode, when, reference, exceptional,
                              justification);
    }
    void close_period(db::Session& s, Id period) override {
        ledger.close_period(s, ctx.actor, period, std::nullopt);
    }
    void reopen_period(db::Session& s, Id period, const QString& reason) override {
        ledger.reopen_period(s, ctx.actor, period, reason);
    }
    QString payslip_name(Id person_id, const QString& mois) const override {
        return QLatin1String(Book::payslip_prefix) + QString::number(person_id) + QLatin1Char('_') + mois +
               QStringLiteral(".pdf");
    }
    DocumentWriter payslip_writer(Id person_id, const QString& mois) const override {
        return [person_id, mois, actor = ctx.actor](db::Session& s, const QString& path) {
            return Book::payslip(s, ledger.get_period(s, actor, person_id, mois).id, path, actor);
        };
    }
};

}  // namespace darsova::ui::payroll
