#pragma once
// A school year's figures as their definitions give them, added up row by row from the stored
// entities: every valid payment to its calendar month, every due of the year not cancelled to its
// month, every allocation of a valid payment dated within the year's own dates to its due's
// category, every line of the money-out journal to its month and category. What the statistics
// read, from whatever the database keeps, is compared with it.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <vector>

#include "darsova/database/base.h"
#include "darsova/database/models.h"
#include "darsova/services/common.h"
#include "darsova/services/expenses/money_out_journal.h"
#include "darsova/services/statistics/finance.h"

namespace darsova::testing::statistics {

namespace stats = services::statistics;

inline QStringList texts(const std::vector<Total>& amounts) {
    QStringList out;
    for (const auto& a : amounts) out << a.to_qstring();
    return out;
}

inline stats::AnnualFinance added_row_by_row(db::Session& s, stats::Id annee_id) {
    const auto year = db::get<models::AnneeScolaire>(s, annee_id);
    stats::AnnualFinance out;
    auto& f = out.monthly;
    for (const QString& m : services::common::iter_months(year.date_debut, year.date_fin)) f.months << m;
    for (auto* series : {&f.receipts, &f.outflows, &f.billed, &f.outstanding})
        series->assign(static_cast<std::size_t>(f.months.size()), Total());
    const auto at = [&](const QString& mois) { return f.months.indexOf(mois); };
    std::map<stats::Id, models::Paiement> payments;
    for (const auto& p : db::select<models::Paiement>(s, "")) {
        payments.emplace(p.id, p);
        if (p.statut == QLatin1String("VALIDE") && at(services::common::month_key(p.date_paiement)) >= 0)
            f.receipts[static_cast<std::size_t>(at(services::common::month_key(p.date_paiement)))] +=
                p.montant;
    }
    std::map<stats::Id, models::Echeance> dues;
    for (const auto& e : db::select<models::Echeance>(s, "")) {
        dues.emplace(e.id, e);
        if (e.annee_id != annee_id || e.annulee || at(e.mois) < 0) continue;
        const auto k = static_cast<std::size_t>(at(e.mois));
        f.billed[k] += e.montant_net;
        f.outstanding[k] += e.montant_net - e.montant_paye;
    }
    for (const auto& a : db::select<models::AffectationPaiement>(s, "")) {
        const auto& p = payments.at(a.paiement_id);
        if (p.statut != QLatin1String("VALIDE") || p.date_paiement < year.date_debut ||
            p.date_paiement > year.date_fin)
            continue;
        auto [it, added] = out.receipts_by_category.try_emplace(dues.at(a.echeance_id).categorie, Total());
        it->second += a.montant;
    }
    const QDate first_day = services::common::month_bounds(f.months.front()).first;
    const QDate last_day = services::common::month_bounds(f.months.back()).second;
    for (const auto& line : services::expenses::outflows(s, first_day, last_day))
        f.outflows[static_cast<std::size_t>(at(services::common::month_key(line.date)))] += line.amount;
    out.outflows_by_category = services::expenses::totals_by_category(
        services::expenses::outflows(s, year.date_debut, year.date_fin));
    return out;
}

inline void expect_same(const stats::AnnualFinance& got, const stats::AnnualFinance& expected) {
    EXPECT_EQ(got.monthly.months, expected.monthly.months);
    EXPECT_EQ(texts(got.monthly.receipts), texts(expected.monthly.receipts));
    EXPECT_EQ(texts(got.monthly.outflows), texts(expected.monthly.outflows));
    EXPECT_EQ(texts(got.monthly.billed), texts(expected.monthly.billed));
    EXPECT_EQ(texts(got.monthly.outstanding), texts(expected.monthly.outstanding));
    EXPECT_EQ(got.receipts_by_category, expected.receipts_by_category);
    EXPECT_EQ(got.outflows_by_category, expected.outflows_by_category);
}

}  // namespace darsova::testing::statistics
