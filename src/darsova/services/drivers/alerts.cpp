/*
 * Reads the alert settings, licences, contracts and drivers, then works out every alert in memory
 * for one reference day. Licences and contracts are first gathered by driver identifier; the pass
 * over the drivers looks them up there and raises alerts through one lambda. That lambda fills two
 * parallel vectors, the alerts and their ranks, which must stay the same length because the final
 * sort works on indexes into both. The notice windows come from alert_delays, whose descending
 * order lets the first count serve as the largest.
 */
#include "darsova/services/drivers/alerts.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <set>
#include <unordered_map>

#include "darsova/database/base.h"
#include "darsova/database/models/admin.h"
#include "darsova/foundation/clock.h"

namespace darsova::services::drivers {

namespace {

// The rank is the position in ALERT_KINDS, so reordering that array reorders the alerts:
// "PERMIS_PROCHE" gives 4. A kind not listed there gives 6 and sorts after the others.
int rank(const char* kind) {
    for (std::size_t i = 0; i < ALERT_KINDS.size(); ++i)
        if (std::strcmp(kind, ALERT_KINDS[i]) == 0) return static_cast<int>(i);
    return static_cast<int>(ALERT_KINDS.size());
}

// A setting that is missing or switched off gives 0, which narrows the window without silencing
// it: something ending on the reference day itself is still announced, something ending the day
// after is not.
int window(db::Session& s, const char* code) {
    const auto delays = alert_delays(s, QString::fromLatin1(code));
    return delays.empty() ? 0 : delays.front();
}

struct Licence {
    Id id = 0;
    QString numero;
    std::optional<QDate> expires;
    bool verified = false;
};
struct Contract {
    Id id = 0;
    QDate start;
    std::optional<QDate> end;
    QString reference;
};

}  // namespace

// "7, 30,,7" gives {30, 7}: empty pieces are skipped, and the set drops duplicates and sorts
// downwards. "15,x" gives {30}, since one unreadable piece discards the counts already read.
std::vector<int> alert_delays(db::Session& s, const QString& code) {
    const auto setting = db::select_one<models::ParametreAlerte>(s, "WHERE code = ?", code);
    if (!setting || !setting->actif) return {};
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    std::set<int, std::greater<int>> counts;
    for (const QString& piece : setting->delais_jours.split(QLatin1Char(','))) {
        const QString t = piece.trimmed();
        if (t.isEmpty()) continue;
        bool ok = false;
        // `ok` stays false when the pattern does not match, and toInt clears it for digits too
        // large for an int, so both cases reach the fallback.
        const int n = whole.match(t).hasMatch() ? t.toInt(&ok) : 0;
        if (!ok) return {30};  // a count that cannot be read: the usual month of notice
        counts.insert(n);
    }
    return {counts.begin(), counts.end()};
}

std::vector<Alert> driver_alerts(db::Session& s, const std::optional<QDate>& today) {
    const QDate day = today && today->isValid() ? *today : clock::today();
    const int permit_window = window(s, "PERMIS");
    const int contract_window = window(s, "CONTRAT_CHAUFFEUR");

    // Four statements whatever the number of drivers, none of them sorting: the licences and
    // contracts are read as stored and found by their driver in a hash, each driver's few
    // contracts put in order when that driver is reached.
    std::unordered_map<Id, Licence> licences;
    s.each(
        "SELECT chauffeur_id, id, numero, date_expiration, date_verification FROM \"PERMIS_CONDUIRE\" "
        "WHERE actif = 1",
        [&](const db::Statement& st) {
            // A driver's latest active licence (the greatest identifier), as active_permit takes it.
            const Id id = st.column_int64(1);
            // The rows come in no promised order, so the greatest identifier is kept by
            // comparison: after licence 9, licence 4 is skipped; after 4, licence 9 overwrites
            // every field.
            const auto [it, added] = licences.try_emplace(st.column_int64(0));
            if (!added && it->second.id > id) return;
            it->second.id = id;
            it->second.numero = st.column_text(2);
            it->second.expires = st.get<std::optional<QDate>>(3);
            it->second.verified = !st.is_null(4);
        });
    std::unordered_map<Id, std::vector<Contract>> contracts;
    s.each("SELECT chauffeur_id, id, date_debut, date_fin, reference FROM \"CONTRATS_CHAUFFEURS\"",
           [&](const db::Statement& st) {
               contracts[st.column_int64(0)].push_back({st.column_int64(1), st.get<QDate>(2),
                                                        st.get<std::optional<QDate>>(3), st.column_text(4)});
           });

    std::vector<Alert> raised;
    std::vector<int> ranks;  // beside raised: each alert's kind's rank, worked out once, not per comparison
    // Both vectors grow together here and nowhere else, which keeps `ranks[i]` the rank of
    // `raised[i]`. A date already past gives a negative day count.
    const auto raise = [&](const char* kind, Id id, const QString& name, std::optional<QDate> due,
                           const QString& detail) {
        std::optional<int> days;
        if (due) days = static_cast<int>(day.daysTo(*due));
        raised.push_back({QString::fromLatin1(kind), id, name, due, days, detail});
        ranks.push_back(rank(kind));
    };
    s.each("SELECT id, nom, prenom FROM \"CHAUFFEURS\" WHERE statut <> 'ARCHIVE' ORDER BY id",
           [&](const db::Statement& st) {
               const Id id = st.column_int64(0);
               const QString name = st.column_text(1) + u' ' + st.column_text(2);

               if (const auto l = licences.find(id); l == licences.end()) {
                   raise("PERMIS_ABSENT", id, name, std::nullopt, QString());
               } else {
                   const Licence& p = l->second;
                   // Not exclusive with the expiry test below: an unverified licence that has also
                   // expired raises two alerts.
                   if (!p.verified) raise("PERMIS_NON_VERIFIE", id, name, std::nullopt, p.numero);
                   if (p.expires) {
                       const qint64 days = day.daysTo(*p.expires);
                       // With a window of 30 on 10 June, an expiry on 9 June is -1 and expired, 10
                       // June is 0 and 10 July is 30, both near, and 11 July raises nothing.
                       if (days < 0)
                           raise("PERMIS_EXPIRE", id, name, p.expires, p.numero);
                       else if (days <= permit_window)
                           raise("PERMIS_PROCHE", id, name, p.expires, p.numero);
                   }
               }

               const auto c = contracts.find(id);
               // Leaves the callback for this driver only. A driver without a contract raises no
               // contract alert.
               if (c == contracts.end()) return;
               std::vector<Contract>& list = c->second;
               std::sort(list.begin(), list.end(), [](const Contract& x, const Contract& y) {
                   return x.start != y.start ? x.start > y.start : x.id > y.id;  // latest start first
               });
               const Contract* current = nullptr;
               std::optional<QDate> latest_end;
               for (const Contract& k : list) {
                   // Start and end days both count as covered, and a contract without an end
                   // covers every day from its start. As the list runs from the latest start, the
                   // first match is the most recent contract in force.
                   if (!current && k.start <= day && (!k.end || *k.end >= day)) current = &k;
                   if (k.end && (!latest_end || *k.end > *latest_end)) latest_end = k.end;
               }
               if (current && current->end) {
                   const QDate end = *current->end;
                   // A contract starting on the end day itself does not count as a successor; it
                   // must start at least one day later.
                   const bool followed = std::any_of(list.begin(), list.end(),
                                                     [&](const Contract& k) { return k.start > end; });
                   if (day.daysTo(end) <= contract_window && !followed)
                       raise("CONTRAT_PROCHE", id, name, end, current->reference);
               } else if (!current && latest_end && *latest_end < day) {
                   // No contract covers the day and the greatest end date is past. With ends on 31
                   // March and 30 June, 1 July raises a single alert, due 30 June, at -1 day.
                   raise("CONTRAT_EXPIRE", id, name, latest_end, QString());
               }
           });

    std::vector<std::size_t> order(raised.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Equal ranks and days keep the order in which they were raised, which is driver identifier
    // order, so the sort has to be stable. Within a kind, -10 days comes before -2: the longest
    // overdue first.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (ranks[a] != ranks[b]) return ranks[a] < ranks[b];
        return raised[a].days.value_or(0) < raised[b].days.value_or(0);
    });
    std::vector<Alert> out;
    out.reserve(raised.size());
    // `order` holds each index once, so no alert is moved from twice.
    for (const std::size_t i : order) out.push_back(std::move(raised[i]));
    return out;
}

}  // namespace darsova::services::drivers
