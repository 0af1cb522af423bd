/*
 * Enrols a student in a transport group for a school year, cancels such a registration, and ends
 * those whose year is over. Enrolling runs through its checks, writes the registration, ends the
 * student's expired ones, then generates the dues and the journal record. Cancelling and ending
 * both close the row and take the student off his trips, but only cancelling calls on finance to
 * cancel dues. Both operations on a student call end_past_registrations, so that an expired
 * registration is marked as ended rather than cancelled.
 */
#include "darsova/services/transport/registrations.h"

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/common.h"
#include "darsova/services/finance/billing.h"
#include "darsova/services/finance/ended_dues.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/transport/groups.h"

namespace darsova::services::transport {

using models::AnneeScolaire;
using models::Eleve;
using models::GroupeTransport;
using models::InscriptionTransport;
using models::PassagerTrajet;
using security::audit;

namespace {

const QString kManage = perm::TRANSPORT_GERER;

// A cancelled or ended registration rides no trip any more.
void remove_passengers(db::Session& s, Id inscription_id) {
    for (const auto& p : db::select<PassagerTrajet>(s, "WHERE inscription_transport_id = ?", inscription_id))
        db::remove(s, p);
}

BusinessError error(const char* key, i18n::Params params = {}) {
    return BusinessError(QString::fromUtf8(key), std::move(params));
}

}  // namespace

// Both conditions are needed: the year must finish before the later registration starts, and must
// already lie in the past. For a year ending on 30 June and a first day of 1 September, the answer
// is false on 30 June itself and true from 1 July.
bool registration_over(const QDate& year_end, const QDate& first_day) {
    return year_end < first_day && year_end < clock::today();
}

// The first fee present wins: custom, then the group's, then the district's. With 1200 on the
// group and 1000 on the district the result is 1200. A custom fee of zero counts as present, so it
// does not fall back to the others and enroll_transport refuses it.
Money monthly_fee(db::Session& s, const GroupeTransport& g, const std::optional<Money>& custom) {
    if (custom) return *custom;
    if (g.tarif_mensuel) return *g.tarif_mensuel;
    if (const auto q = db::find<models::Quartier>(s, g.quartier_id); q && q->tarif_transport)
        return *q->tarif_transport;
    return Money();
}

// The exception option waives two rules only: the matching district and the single running
// registration in a year. Capacity, an open year, an active student with a district and a positive
// fee are demanded all the same.
InscriptionTransport enroll_transport(db::Session& s, const Actor& actor, Id eleve_id, Id annee_id,
                                      Id group_id, const QString& trip_type, const EnrollOptions& options) {
    actor.require(kManage);
    if (!is_one_of(TRIP_TYPES, trip_type)) throw error("errors.invalid_status");
    // An invalid start date is treated like a missing one.
    const QDate start = options.start && options.start->isValid() ? *options.start : clock::today();

    const auto year = db::find<AnneeScolaire>(s, annee_id);
    if (!year) not_found(QStringLiteral("ANNEES_SCOLAIRES"), annee_id);
    if (year->statut != status::OUVERTE) throw error("errors.year_closed");
    if (start > year->date_fin) throw error("errors.date_outside_year");
    // A start after the year's end is refused, but one before its beginning is moved forward: 10
    // June, for a year that opens on 1 September, becomes 1 September.
    const QDate first_day = std::max(start, year->date_debut);

    auto student = db::find<Eleve>(s, eleve_id);
    if (!student) not_found(QStringLiteral("ELEVES"), eleve_id);
    if (student->statut != status::ACTIF) throw error("errors.student_not_active");

    const auto group = db::find<GroupeTransport>(s, group_id);
    if (!group) not_found(QStringLiteral("GROUPES_TRANSPORT"), group_id);
    const i18n::Params code{{QStringLiteral("code"), group->code}};
    if (group->statut != status::ACTIF) throw error("errors.transport_group_closed", code);
    // Demanded even for an exception; it also makes the dereference in the next check valid.
    if (!student->quartier_id) throw error("errors.student_no_district");
    if (group->quartier_id != *student->quartier_id && !options.exception)
        throw error("errors.district_mismatch", code);
    // With a capacity of 20, the twentieth student enters while 19 are counted and the next is
    // refused. Only registrations of the requested year count, so seats taken this year don't
    // block the preparation of the next.
    if (active_transport_count(s, group->id, annee_id) >= group->capacite_maximale)
        throw error("errors.transport_group_full", {{QStringLiteral("code"), group->code},
                                                    {QStringLiteral("max"), group->capacite_maximale}});

    // A running registration of this year holds the student for it: this one would double it. One
    // of another year runs on to its own end (this year's while next year's is prepared in June);
    // one of an earlier year that is over is ended once this one is written (end_past_registrations).
    const auto running_code = s.scalar<QString>(
        "SELECT g.code FROM \"INSCRIPTIONS_TRANSPORT\" i JOIN \"GROUPES_TRANSPORT\" g ON g.id = "
        "i.groupe_transport_id WHERE i.eleve_id = ? AND i.annee_id = ? AND i.statut = 'ACTIVE' "
        "ORDER BY i.id LIMIT 1",
        eleve_id, annee_id);
    if (running_code && !options.exception)
        throw error("errors.transport_already_active", {{QStringLiteral("code"), *running_code}});

    // The flag alone calls for the permission and a reason, even when no rule had to be waived.
    if (options.exception) {
        actor.require(perm::PARAMETRES_GERER);
        if (options.reason.trimmed().isEmpty()) throw error("errors.reason_required");
    }
    // Asked only when a fee is imposed; the ordinary group or district fee needs no finance
    // permission.
    if (options.custom_fee) actor.require(perm::FINANCES_TARIFS);
    if (options.pickup_point_id) {
        const auto point = db::find<models::PointRamassage>(s, *options.pickup_point_id);
        if (!point) not_found(QStringLiteral("POINTS_RAMASSAGE"), *options.pickup_point_id);
        // A pickup point belongs to a circuit and the circuit to a group, so the match with the
        // chosen group is checked through the circuit.
        if (!s.scalar<long long>(
                "SELECT 1 FROM \"CIRCUITS_TRANSPORT\" WHERE id = ? AND groupe_transport_id = ?",
                point->circuit_id, group->id))
            throw error("errors.point_wrong_group");
    }
    const Money fee = monthly_fee(s, *group, options.custom_fee);
    if (fee.sign() < 0) throw error("errors.transport_fee_negative");  // a mistake, not a missing fee
    if (fee <= ZERO_AMOUNT) throw error("errors.transport_fee_missing", code);

    // Every check has passed: the writes follow.
    if (!student->beneficie_transport) {
        student->beneficie_transport = true;
        db::update_columns(s, *student, {"beneficie_transport"});
    }
    InscriptionTransport it;
    it.eleve_id = eleve_id;
    it.annee_id = annee_id;
    it.groupe_transport_id = group->id;
    it.point_ramassage_id = options.pickup_point_id;
    it.type_trajet = trip_type;
    // The fee is copied into the registration: a later change through save_transport_group leaves
    // it as agreed here.
    it.tarif_mensuel = fee;
    it.date_debut = first_day;
    it.statut = QString::fromLatin1(REGISTRATION_ACTIVE);
    it.exception_autorisee = options.exception;
    if (!options.reason.isEmpty()) it.motif = options.reason;
    db::insert(s, it);
    // Limited to this student; expired registrations of others are left alone.
    end_past_registrations(s, &actor, eleve_id);
    // Comes after the insert, which gives the registration its id.
    finance::generate_transport_dues(s, it);
    audit(s, actor, QStringLiteral("INSCRIPTION_TRANSPORT"), QStringLiteral("ELEVES"), eleve_id,
          Json{{"groupe", group->code},
               {"trajet", trip_type},
               {"tarif", fee},
               {"exception", options.exception}});
    return it;
}

// Returns the pair from cancel_dues_after as it is; its first number is also journalled as the
// count of cancelled dues.
std::pair<int, int> cancel_transport(db::Session& s, const Actor& actor, Id inscription_id,
                                     const QString& reason, std::optional<QDate> end) {
    actor.require(kManage);
    const QString why = reason.trimmed();
    if (why.isEmpty()) throw error("errors.reason_required");
    auto it = db::find<InscriptionTransport>(s, inscription_id);
    if (!it) not_found(QStringLiteral("INSCRIPTIONS_TRANSPORT"), inscription_id);
    // A year's end that passed unnoticed is handed over first: a cancellation of next year's
    // registration then leaves this year's ended, as it would have been.
    if (end_past_registrations(s, &actor, it->eleve_id) > 0)
        it = db::find<InscriptionTransport>(s, inscription_id);
    // Has to test the row as read after the hand-over: the earlier copy would still say active,
    // and an ended registration would be overwritten as cancelled. An ended one gets the same
    // refusal as a cancelled one.
    if (it->statut != QLatin1String(REGISTRATION_ACTIVE)) throw error("errors.already_cancelled");
    // One date for two uses: the end stored on the registration and the limit given to
    // cancel_dues_after.
    const QDate last = end && end->isValid() ? *end : clock::today();

    it->statut = QString::fromLatin1(REGISTRATION_CANCELLED);
    it->date_fin = last;
    it->motif = why;
    db::update_columns(s, *it, {"statut", "date_fin", "motif"});
    remove_passengers(s, it->id);
    const auto counts = finance::cancel_dues_after(s, last, why, std::nullopt, it->id);
    finance::settle_kept_after_end(s, std::nullopt, it->id);
    // Needed for the journal only, so a group that can't be found gives an empty code instead of
    // stopping the cancellation.
    const QString code =
        s.scalar<QString>("SELECT code FROM \"GROUPES_TRANSPORT\" WHERE id = ?", it->groupe_transport_id)
            .value_or(QString());
    audit(s, actor, QStringLiteral("DESAFFECTATION_TRANSPORT"), QStringLiteral("ELEVES"), it->eleve_id,
          Json{{"groupe", code}, {"motif", reason}, {"echeances_annulees", counts.first}});
    return counts;
}

// Without a student id it sweeps all students. It asks for no permission itself; enroll_transport
// and cancel_transport do so before calling it. Ended rows no longer match the query, so a second
// call on the same day finds nothing more to end and returns 0.
int end_past_registrations(db::Session& s, const Actor* actor, std::optional<Id> eleve_id) {
    // A year ended before today is over for every registration of it, taken over by a later
    // year's (registration_over) or not: none of its days is left to ride.
    struct Ended {
        Id id;
        Id eleve_id;
        QString code;
        QDate end;
    };
    // Filled completely before the first write, so that no registration is changed while the query
    // is still reading them.
    std::vector<Ended> ended;
    // Both forms of the condition use the second parameter, so the same two values are bound
    // either way; without a student it is 0 and "?2 = 0" holds for each row. The comparison with
    // today is strict: on its last day a year still runs.
    s.each(
        std::string("SELECT i.id, i.eleve_id, g.code, a.date_fin FROM \"INSCRIPTIONS_TRANSPORT\" i "
                    "JOIN \"ANNEES_SCOLAIRES\" a ON a.id = i.annee_id "
                    "JOIN \"GROUPES_TRANSPORT\" g ON g.id = i.groupe_transport_id "
                    "WHERE i.statut = 'ACTIVE' AND a.date_fin < ?1 AND ") +
            (eleve_id ? "i.eleve_id = ?2" : "?2 = 0") + " ORDER BY i.id",
        [&](const db::Statement& st) {
            ended.push_back({st.column_int64(0), st.column_int64(1), st.column_text(2),
                             QDate::fromString(st.column_text(3).left(10), Qt::ISODate)});
        },
        clock::today().toString(Qt::ISODate), static_cast<long long>(eleve_id.value_or(0)));
    for (const auto& e : ended) {
        auto row = db::get<InscriptionTransport>(s, e.id);
        row.statut = QString::fromLatin1(REGISTRATION_ENDED);
        // The year's own end, not today: a sweep in September over a year that ended on 30 June
        // stores 30 June.
        row.date_fin = e.end;
        db::update_columns(s, row, {"statut", "date_fin"});
        remove_passengers(s, row.id);
        audit(s, actor, QStringLiteral("FIN_TRANSPORT"), QStringLiteral("ELEVES"), e.eleve_id,
              Json{{"groupe", e.code}, {"date_fin", e.end.toString(Qt::ISODate)}});
    }
    return static_cast<int>(ended.size());
}

// Returns registrations of every status and year; among equal start dates the highest id comes
// first.
std::vector<InscriptionTransport> student_registrations(db::Session& s, Id eleve_id) {
    return db::select<InscriptionTransport>(s, "WHERE eleve_id = ? ORDER BY date_debut DESC, id DESC",
                                            eleve_id);
}

}  // namespace darsova::services::transport
