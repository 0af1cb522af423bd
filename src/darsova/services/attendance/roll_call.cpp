/*
 * Opens the dated occurrences of weekly slots, lists their roll calls and saves them.
 * get_occurrence finds or creates the row for a slot and a day; attendance_sheet and
 * save_attendance start from that row's identifier, reach the group through the slot and match
 * saved marks to the enrolments that count on the occurrence's own date, not today's. Both take
 * those enrolments from the same query, so the sheet offers the lines that the save accepts.
 */
#include "darsova/services/attendance/roll_call.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/attendance/counted_enrolments.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::attendance {

using security::audit;

namespace {

const QString kView = perm::PRESENCES_VOIR;
const QString kTake = perm::PRESENCES_SAISIR;
const QString kChange = perm::PRESENCES_MODIFIER;
const QString kOccurrences = QStringLiteral("SEANCES_REALISEES");

bool is_status(const QString& code) {
    return std::find(STATUSES.begin(), STATUSES.end(), code) != STATUSES.end();
}

// The occurrence and the group of its slot, in one read.
std::pair<models::SeanceRealisee, Id> occurrence_and_group(db::Session& s, Id occurrence_id) {
    auto st = s.prepare("SELECT " + detail::qualified_columns<models::SeanceRealisee>("sr") +
                        ", se.groupe_id FROM \"SEANCES_REALISEES\" sr "
                        "JOIN \"SEANCES\" se ON se.id = sr.seance_id WHERE sr.id = ?");
    st.bind_all(occurrence_id);
    if (!st.step()) throw NotFound(kOccurrences, occurrence_id);
    auto occurrence = db::read_row<models::SeanceRealisee>(st);
    // The model's columns take indexes 0 to count - 1, so the group, selected right after them, is
    // at index count.
    return {occurrence, st.column_int64(detail::column_count<models::SeanceRealisee>())};
}

// The occurrence's saved marks by enrolment.
std::map<Id, models::Presence> saved_marks(db::Session& s, Id occurrence_id) {
    std::map<Id, models::Presence> out;
    for (auto& p : db::select<models::Presence>(s, "WHERE seance_realisee_id = ?", occurrence_id))
        out.emplace(p.inscription_groupe_id, std::move(p));
    return out;
}

}  // namespace

int session_minutes(const models::Seance& se) {
    // 08:00 to 09:30 is 5400 s, so 90 minutes; 23:00 to 01:00 is -79200 s, which the wrap turns
    // into 7200 s, so 120. Equal hours give 0.
    const int seconds = se.heure_debut.secsTo(se.heure_fin);
    // Within one day: a negative difference wraps around midnight.
    const int within_day = ((seconds % 86400) + 86400) % 86400;
    return within_day / 60;
}

Id session_teacher(db::Session& s, const models::Seance& slot, const QDate& day) {
    const auto current =
        s.scalar<long long>("SELECT enseignant_id FROM GROUPES_SCOLAIRES WHERE id = ?", slot.groupe_id);
    // The comparison is with the group's teacher of today: a slot that differs keeps its own,
    // whatever the day. With group and slot both at teacher 5, a day for which teacher_on gives 3
    // yields 3. A group that is not found compares as different too.
    if (current != slot.enseignant_id) return slot.enseignant_id;
    return pedagogy::teacher_on(s, slot.groupe_id, day).value_or(slot.enseignant_id);
}

models::SeanceRealisee get_occurrence(db::Session& s, const Actor& actor, Id seance_id, const QDate& day) {
    actor.require(kView);
    if (!s.is_write())
        throw std::logic_error("get_occurrence opens the occurrence on first view: it needs a write session");
    const auto slot = db::find<models::Seance>(s, seance_id);
    if (!slot) throw NotFound(QStringLiteral("SEANCES"), seance_id);
    // Judged before the lookup: an existing occurrence of a slot moved or closed since is refused too.
    if (!slot->actif || day.dayOfWeek() != slot->jour || day < slot->date_debut || day > slot->date_fin)
        throw BusinessError(QStringLiteral("errors.session_not_on_date"));

    // A stored occurrence comes back as it is: teacher and length are worked out only at creation,
    // so a later change of the slot does not reach it here.
    if (auto found = db::select_one<models::SeanceRealisee>(s, "WHERE seance_id = ? AND date_seance = ?",
                                                            seance_id, day))
        return *found;

    models::SeanceRealisee occurrence;
    occurrence.seance_id = seance_id;
    occurrence.date_seance = day;
    // Not the slot's teacher of today: a roll call taken after a change of teacher for a day
    // before it is the former teacher's session, and pays him.
    occurrence.enseignant_id = session_teacher(s, *slot, day);
    occurrence.statut = status::PREVUE;
    occurrence.duree_minutes = session_minutes(*slot);
    occurrence.validee_paie = false;
    db::insert(s, occurrence);
    return occurrence;
}

std::vector<models::InscriptionGroupe> enrolled_on(db::Session& s, Id group_id, const QDate& day) {
    std::vector<models::InscriptionGroupe> out;
    for (auto& row : detail::enrolments_on(s, group_id, day)) out.push_back(std::move(row.enrolment));
    return out;
}

std::vector<SheetLine> attendance_sheet(db::Session& s, Id occurrence_id) {
    const auto [occurrence, group_id] = occurrence_and_group(s, occurrence_id);
    const auto marks = saved_marks(s, occurrence_id);
    std::vector<SheetLine> out;
    for (const auto& row : detail::enrolments_on(s, group_id, occurrence.date_seance)) {
        SheetLine line{row.enrolment.id,  row.enrolment.eleve_id, row.code,
                       row.nom_complet(), std::nullopt,           QString()};
        // A saved mark whose enrolment no longer counts on that day gets no line, though its row
        // stays stored.
        if (const auto it = marks.find(row.enrolment.id); it != marks.end()) {
            line.statut = it->second.statut;
            line.remarque = it->second.remarque.value_or(QString());
        }
        out.push_back(std::move(line));
    }
    return out;
}

bool marks_open_on(const QDate& day) {
    // Qt sorts an invalid date before every valid one, so without isValid it would pass for a past
    // day.
    return day.isValid() && day <= clock::today();
}

bool may_take_roll_call(const Actor& actor, const QString& occurrence_status, const QDate& day) {
    return actor.can(kTake) && occurrence_status != status::ANNULEE && marks_open_on(day);
}

// Entries are checked as they are reached, so an exception on the third comes after the first two
// were written, and undoing those is left to the caller's session. Of 20 entries with 17
// unchanged, 2 new and 1 changed, the result is 3.
int save_attendance(db::Session& s, const Actor& actor, Id occurrence_id, const Marks& marks) {
    actor.require(kTake);
    auto [occurrence, group_id] = occurrence_and_group(s, occurrence_id);
    if (occurrence.statut == status::ANNULEE) throw BusinessError(QStringLiteral("errors.session_cancelled"));
    if (!marks_open_on(occurrence.date_seance))
        throw BusinessError(QStringLiteral("errors.attendance_future"));

    std::set<Id> allowed;
    for (const auto& row : detail::enrolments_on(s, group_id, occurrence.date_seance))
        allowed.insert(row.enrolment.id);
    auto saved = saved_marks(s, occurrence_id);

    int count = 0;
    for (const auto& [enrolment_id, mark] : marks) {
        if (!is_status(mark.statut)) throw BusinessError(QStringLiteral("errors.invalid_status"));
        if (!allowed.count(enrolment_id)) throw BusinessError(QStringLiteral("errors.student_not_in_group"));
        const auto remark = detail::clean_text(mark.remarque);

        const auto it = saved.find(enrolment_id);
        if (it == saved.end()) {
            models::Presence p;
            p.seance_realisee_id = occurrence_id;
            p.inscription_groupe_id = enrolment_id;
            p.statut = mark.statut;
            p.remarque = remark;
            db::insert(s, p);
            // Kept in the map so that a second entry for the same enrolment is compared with this
            // mark, instead of inserting another row.
            saved.emplace(enrolment_id, std::move(p));
            ++count;
            continue;
        }
        models::Presence& p = it->second;
        const auto stored_remark = detail::clean_text(p.remarque);
        // An unchanged mark needs no further permission and is neither audited nor counted, so a
        // whole sheet can be sent again with "presences.saisir" alone.
        if (p.statut == mark.statut && stored_remark == remark) continue;
        actor.require(kChange);
        // Written before the fields are overwritten, since "avant" reads the old status. A change
        // of remark alone records the same status twice.
        audit(s, actor, QStringLiteral("MODIFICATION_PRESENCE"), QStringLiteral("PRESENCES"), p.id,
              Json{{"avant", p.statut}, {"apres", mark.statut}});
        p.statut = mark.statut;
        p.remarque = remark;
        db::update(s, p);
        ++count;
    }

    // Reached with an empty list of marks too: the occurrence then becomes held with a count of 0.
    // A replaced or already held one keeps its status.
    if (occurrence.statut == status::PREVUE) {
        occurrence.statut = status::REALISEE;
        db::update(s, occurrence);
    }
    audit(s, actor, QStringLiteral("APPEL"), kOccurrences, occurrence_id,
          Json{{"date", occurrence.date_seance}, {"lignes", count}});
    return count;
}

}  // namespace darsova::services::attendance
