#pragma once
// The sums the database keeps by day and by month (TOTAUX_*), read as they are stored, and the same
// sums added up in decimals from the stored entities and from the money-out journal's lines: after
// any change whatever, the two must be equal.
#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <map>
#include <string>

#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/database/models.h"
#include "darsova/services/expenses/money_out_journal.h"

namespace darsova::testing::kept_sums {

// Key text -> "amount|count" (dues: "net|paid|count").
using Sums = std::map<std::string, std::string>;

inline QString amount_text(long long cents) {
    return Decimal::from_mantissa(cents, 2).to_qstring();
}

// The rows a kept table holds, those whose count and amounts are all zero left out (they stand for
// no row at all). Its first columns make the key; the last ones are cents, then the count.
inline Sums kept(db::Session& s, const std::string& sql, int key_columns) {
    Sums out;
    s.each(sql, [&](const db::Statement& st) {
        QStringList key, value;
        for (int c = 0; c < key_columns; ++c) key << st.column_text(c);
        bool zero = true;
        for (int c = key_columns; c < st.column_count(); ++c) {
            const long long n = st.column_int64(c);
            zero = zero && n == 0;
            value << (c + 1 == st.column_count() ? QString::number(n) : amount_text(n));
        }
        if (!zero) out[key.join('|').toStdString()] = value.join('|').toStdString();
    });
    return out;
}

struct Figures {
    Sums payments, allocations, dues, outflows, modes, subjects;
};

inline Figures kept_figures(db::Session& s) {
    return {
        kept(s, "SELECT jour, montant_centimes, paiements FROM \"TOTAUX_PAIEMENTS_JOUR\"", 1),
        kept(s, "SELECT jour, categorie, montant_centimes, affectations FROM \"TOTAUX_AFFECTATIONS_JOUR\"",
             2),
        kept(s,
             "SELECT annee_id, mois, net_centimes, paye_centimes, echeances FROM \"TOTAUX_ECHEANCES_MOIS\"",
             2),
        kept(s, "SELECT jour, categorie, montant_centimes, lignes FROM \"TOTAUX_SORTIES_JOUR\"", 2),
        kept(s,
             "SELECT jour, mode_paiement_id, montant_centimes, paiements FROM \"TOTAUX_PAIEMENTS_JOUR_MODE\"",
             2),
        kept(s,
             "SELECT jour, matiere_id, montant_centimes, affectations FROM "
             "\"TOTAUX_AFFECTATIONS_JOUR_MATIERE\"",
             2)};
}

// The same sums added up in decimals from the entities and from the money-out journal's lines.
inline Figures figures_from_rows(db::Session& s) {
    struct Acc {
        Decimal a = ZERO_AMOUNT, b = ZERO_AMOUNT;
        long long n = 0;
    };
    std::map<QString, Acc> payments, allocations, dues, outflows, modes, subjects;
    std::map<std::int64_t, models::Paiement> by_id;
    for (const auto& p : db::select<models::Paiement>(s, "")) {
        by_id.emplace(p.id, p);
        if (p.statut != QLatin1String("VALIDE")) continue;
        auto& acc = payments[p.date_paiement.toString(Qt::ISODate)];
        acc.a += p.montant.decimal();
        ++acc.n;
        auto& by_mode =
            modes[p.date_paiement.toString(Qt::ISODate) + '|' + QString::number(p.mode_paiement_id)];
        by_mode.a += p.montant.decimal();
        ++by_mode.n;
    }
    std::map<std::int64_t, std::int64_t> group_of_enrolment, subject_of_group;
    for (const auto& ig : db::select<models::InscriptionGroupe>(s, ""))
        group_of_enrolment[ig.id] = ig.groupe_id;
    for (const auto& g : db::select<models::GroupeScolaire>(s, "")) subject_of_group[g.id] = g.matiere_id;
    std::map<std::int64_t, models::Echeance> due_by_id;
    for (const auto& e : db::select<models::Echeance>(s, "")) {
        due_by_id.emplace(e.id, e);
        if (e.annulee) continue;
        auto& acc = dues[QString::number(e.annee_id) + '|' + e.mois];
        acc.a += e.montant_net.decimal();
        acc.b += e.montant_paye.decimal();
        ++acc.n;
    }
    for (const auto& a : db::select<models::AffectationPaiement>(s, "")) {
        const auto p = by_id.find(a.paiement_id);
        const auto e = due_by_id.find(a.echeance_id);
        if (p == by_id.end() || e == due_by_id.end() || p->second.statut != QLatin1String("VALIDE")) continue;
        auto& acc = allocations[p->second.date_paiement.toString(Qt::ISODate) + '|' + e->second.categorie];
        acc.a += a.montant.decimal();
        ++acc.n;
        if (!e->second.inscription_groupe_id) continue;
        const auto g = group_of_enrolment.find(*e->second.inscription_groupe_id);
        if (g == group_of_enrolment.end()) continue;
        const auto m = subject_of_group.find(g->second);
        if (m == subject_of_group.end()) continue;
        auto& by_subject =
            subjects[p->second.date_paiement.toString(Qt::ISODate) + '|' + QString::number(m->second)];
        by_subject.a += a.montant.decimal();
        ++by_subject.n;
    }
    for (const auto& line : services::expenses::outflows(s, QDate(1900, 1, 1), QDate(2199, 12, 31))) {
        auto& acc = outflows[line.date.toString(Qt::ISODate) + '|' + line.category];
        acc.a += line.amount.decimal();
        ++acc.n;
    }
    const auto text = [](const std::map<QString, Acc>& sums, bool two) {
        Sums out;
        for (const auto& [key, acc] : sums)
            out[key.toStdString()] = (acc.a.to_qstring() + '|' +
                                      (two ? acc.b.to_qstring() + '|' : QString()) + QString::number(acc.n))
                                         .toStdString();
        return out;
    };
    return {text(payments, false), text(allocations, false), text(dues, true),
            text(outflows, false), text(modes, false),       text(subjects, false)};
}

// Both read in one read transaction of their own.
inline void expect_kept_sums_of_the_rows() {
    const auto [got, rows] = db::session_scope(
        db::Read, [](db::Session& s) { return std::pair(kept_figures(s), figures_from_rows(s)); });
    EXPECT_EQ(got.payments, rows.payments);
    EXPECT_EQ(got.allocations, rows.allocations);
    EXPECT_EQ(got.dues, rows.dues);
    EXPECT_EQ(got.outflows, rows.outflows);
    EXPECT_EQ(got.modes, rows.modes);
    EXPECT_EQ(got.subjects, rows.subjects);
}

}  // namespace darsova::testing::kept_sums
