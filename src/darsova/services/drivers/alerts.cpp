#include "darsova/services/drivers/alerts.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <set>

#include "darsova/database/base.h"
#include "darsova/database/models/admin.h"
#include "darsova/foundation/clock.h"

namespace darsova::services::drivers {

namespace {

int rank(const QString& kind) {
    for (std::size_t i = 0; i < ALERT_KINDS.size(); ++i)
        if (kind == QLatin1String(ALERT_KINDS[i])) return static_cast<int>(i);
    return static_cast<int>(ALERT_KINDS.size());
}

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
    QDate start;
    std::optional<QDate> end;
    QString reference;
};

// The not archived drivers' rows of a table, one statement: each driver's rows are consecutive
// when the statement orders by chauffeur_id first.
const char* const kNotArchived = "chauffeur_id IN (SELECT id FROM \"CHAUFFEURS\" WHERE statut <> 'ARCHIVE')";

}  // namespace

std::vector<int> alert_delays(db::Session& s, const QString& code) {
    const auto setting = db::select_one<models::ParametreAlerte>(s, "WHERE code = ?", code);
    if (!setting || !setting->actif) return {};
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    std::set<int, std::greater<int>> counts;
    for (const QString& piece : setting->delais_jours.split(QLatin1Char(','))) {
        const QString t = piece.trimmed();
        if (t.isEmpty()) continue;
        bool ok = false;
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

    // Four statements whatever the number of drivers.
    std::map<Id, Licence> licences;
    s.each(std::string("SELECT chauffeur_id, id, numero, date_expiration, date_verification "
                       "FROM \"PERMIS_CONDUIRE\" WHERE actif = 1 AND ") +
               kNotArchived + " ORDER BY chauffeur_id, id DESC",
           [&](const db::Statement& st) {
               // The first row of a driver is its latest active licence, as active_permit takes it.
               const auto [it, added] = licences.try_emplace(st.column_int64(0));
               if (!added) return;
               it->second.id = st.column_int64(1);
               it->second.numero = st.column_text(2);
               it->second.expires = st.get<std::optional<QDate>>(3);
               it->second.verified = !st.is_null(4);
           });
    std::map<Id, std::vector<Contract>> contracts;
    s.each(std::string(
               "SELECT chauffeur_id, date_debut, date_fin, reference FROM \"CONTRATS_CHAUFFEURS\" WHERE ") +
               kNotArchived + " ORDER BY chauffeur_id, date_debut DESC, id DESC",
           [&](const db::Statement& st) {
               contracts[st.column_int64(0)].push_back(
                   {st.get<QDate>(1), st.get<std::optional<QDate>>(2), st.column_text(3)});
           });

    std::vector<Alert> out;
    const auto raise = [&](const char* kind, Id id, const QString& name, std::optional<QDate> due,
                           const QString& detail) {
        std::optional<int> days;
        if (due) days = static_cast<int>(day.daysTo(*due));
        out.push_back({QString::fromLatin1(kind), id, name, due, days, detail});
    };
    s.each("SELECT id, nom, prenom FROM \"CHAUFFEURS\" WHERE statut <> 'ARCHIVE' ORDER BY id",
           [&](const db::Statement& st) {
               const Id id = st.column_int64(0);
               const QString name = st.column_text(1) + u' ' + st.column_text(2);

               if (const auto l = licences.find(id); l == licences.end()) {
                   raise("PERMIS_ABSENT", id, name, std::nullopt, QString());
               } else {
                   const Licence& p = l->second;
                   if (!p.verified) raise("PERMIS_NON_VERIFIE", id, name, std::nullopt, p.numero);
                   if (p.expires) {
                       const qint64 days = day.daysTo(*p.expires);
                       if (days < 0)
                           raise("PERMIS_EXPIRE", id, name, p.expires, p.numero);
                       else if (days <= permit_window)
                           raise("PERMIS_PROCHE", id, name, p.expires, p.numero);
                   }
               }

               const auto c = contracts.find(id);
               if (c == contracts.end()) return;
               const std::vector<Contract>& list = c->second;  // latest start first
               const Contract* current = nullptr;
               std::optional<QDate> latest_end;
               for (const Contract& k : list) {
                   if (!current && k.start <= day && (!k.end || *k.end >= day)) current = &k;
                   if (k.end && (!latest_end || *k.end > *latest_end)) latest_end = k.end;
               }
               if (current && current->end) {
                   const QDate end = *current->end;
                   const bool followed = std::any_of(list.begin(), list.end(),
                                                     [&](const Contract& k) { return k.start > end; });
                   if (day.daysTo(end) <= contract_window && !followed)
                       raise("CONTRAT_PROCHE", id, name, end, current->reference);
               } else if (!current && latest_end && *latest_end < day) {
                   raise("CONTRAT_EXPIRE", id, name, latest_end, QString());
               }
           });

    std::stable_sort(out.begin(), out.end(), [](const Alert& a, const Alert& b) {
        const int ra = rank(a.kind), rb = rank(b.kind);
        if (ra != rb) return ra < rb;
        return a.days.value_or(0) < b.days.value_or(0);
    });
    return out;
}

}  // namespace darsova::services::drivers
