/*
 * Creates, edits, archives and finds salaried people, one PERSONNEL_SALARIE row each. save_staff
 * first refuses bad input, then loads or starts the row and merges the fields sent, and last
 * writes it and audits the salary and status before and after. set_staff_status is the short path
 * for a status alone, and set_staff_active goes through it. These writers demand the manage right
 * before anything else; the plain readers take no actor, and search_staff uses its actor only to
 * decide whether the CIN is searched.
 */
#include "darsova/services/staff/staff.h"

#include <algorithm>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/common.h"
#include "darsova/services/pay_ledger/common.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::staff {

using models::PersonnelSalarie;
using security::audit;

namespace {

const QString kStaff = QStringLiteral("PERSONNEL_SALARIE");
const QString kManage = perm::DEPENSES_GERER;
const QString kPay = perm::PAIE_PERSONNEL_VOIR;

template <std::size_t N>
bool listed(const std::array<const char*, N>& codes, const QString& code) {
    return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return code == QLatin1String(c); });
}

// An optional text as stored: trimmed, none when nothing is left. A field not sent keeps what
// the record holds (a new record holds none).
void put_text(std::optional<QString>& field, const std::optional<QString>& given) {
    if (!given) return;
    const QString t = darsova::text::strip(*given);
    field = t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

}  // namespace

void not_found(Id id_) {
    throw NotFound(kStaff, id_);
}

PersonnelSalarie get_staff(db::Session& s, Id staff_id) {
    if (auto p = db::find<PersonnelSalarie>(s, staff_id)) return std::move(*p);
    // not_found ends in a throw, so no path leaves here without a value.
    not_found(staff_id);
}

bool is_staff_category(const QString& code) {
    return listed(STAFF_CATEGORIES, code);
}

bool is_staff_status(const QString& code) {
    return listed(STAFF_STATUSES, code);
}

std::optional<QString> normalized_cin(const std::optional<QString>& cin) {
    if (!cin) return std::nullopt;
    const QString t = darsova::text::strip(*cin).toUpper();
    // A blank number becomes none, so people without a CIN are not taken for duplicates of each
    // other; " ab12 " gives "AB12".
    if (t.isEmpty()) return std::nullopt;
    return t;
}

PersonnelSalarie save_staff(db::Session& s, const Actor& actor, const StaffData& data,
                            std::optional<Id> staff_id) {
    actor.require(kManage);
    // Must come before creating is worked out: an identifier of 0 means a new person, not a row to
    // look for.
    if (staff_id && *staff_id == 0) staff_id.reset();
    const bool creating = !staff_id;
    // The checks of what was sent, in the order the refusals are reported, before any row is read.
    if ((creating || data.categorie) && !is_staff_category(data.categorie.value_or(QString())))
        throw BusinessError(QStringLiteral("errors.invalid_status"));
    // Stays empty when an edit sends no salary, and the stored one is then kept. A creation
    // without a salary is checked as a default amount. The names below follow the same pattern:
    // checked on creation or when sent, otherwise left alone.
    std::optional<Money> salary;
    if (creating || data.salaire_mensuel)
        salary = pay_ledger::positive(data.salaire_mensuel.value_or(Money()));
    std::optional<QString> nom, prenom;
    if (creating || data.nom) nom = common::require_text(data.nom, QStringLiteral("nom"));
    if (creating || data.prenom) prenom = common::require_text(data.prenom, QStringLiteral("prenom"));
    // The rule of the drivers' and students' birth dates.
    if (data.date_naissance && data.date_naissance->isValid() && *data.date_naissance > clock::today())
        throw BusinessError(QStringLiteral("errors.birthdate_future"));

    PersonnelSalarie p;
    std::optional<Money> salary_before;
    if (staff_id) {
        p = get_staff(s, *staff_id);
        // Copied before the merge overwrites it, for the audit; it stays empty for a new person.
        salary_before = p.salaire_mensuel;
    } else {
        p.code = common::next_code(s, "PERSONNEL_SALARIE", QStringLiteral("PS"));
        p.statut = status::ACTIF;
        // An absent or invalid start date falls back to today, on creation only.
        p.date_debut = data.date_debut && data.date_debut->isValid() ? *data.date_debut : clock::today();
    }
    if (data.categorie) p.categorie = *data.categorie;
    if (nom) p.nom = *nom;
    if (prenom) p.prenom = *prenom;

    // Stored upper case and compared letter case aside, so that "ab123" and "AB123" are one
    // person; rows written before the rule are folded when compared.
    if (data.cin) {
        // A blank number that was sent clears the stored one and skips the duplicate search.
        p.cin = normalized_cin(data.cin);
        if (p.cin) {
            // The search covers every category and status, so an archived person's number is still
            // taken. An edit leaves out its own row, otherwise saving an unchanged CIN would be
            // refused; a creation passes 0, which stands for no person here.
            const auto holder = s.scalar<long long>(
                "SELECT id FROM \"PERSONNEL_SALARIE\" WHERE dv_fold(trim(cin)) = ? AND id <> ? LIMIT 1",
                darsova::text::fold_case(*p.cin), staff_id.value_or(0));
            if (holder)
                throw BusinessError(QStringLiteral("errors.duplicate"), {{QStringLiteral("value"), *p.cin}});
        }
    }
    put_text(p.telephone, data.telephone);
    put_text(p.telephone2, data.telephone2);
    put_text(p.adresse, data.adresse);
    put_text(p.contact_urgence, data.contact_urgence);
    // Three cases: a date not sent keeps the stored one, an invalid date clears it, a valid one
    // replaces it.
    if (data.date_naissance)
        p.date_naissance = data.date_naissance->isValid() ? data.date_naissance : std::nullopt;
    // A district of 0 clears the stored one; a district not sent leaves it.
    if (data.quartier_id) p.quartier_id = *data.quartier_id ? data.quartier_id : std::nullopt;
    put_text(p.photo, data.photo);
    if (salary) p.salaire_mensuel = *salary;
    put_text(p.observations, data.observations);
    // Unlike the birth date, the start date cannot be cleared: an invalid one is ignored. A
    // creation has already set its own above.
    if (staff_id && data.date_debut && data.date_debut->isValid()) p.date_debut = *data.date_debut;

    // Read before set_statut changes it; for a new person this is already ACTIF.
    const QString status_before = p.statut;
    const QString given_status = darsova::text::strip(data.statut.value_or(QString()));
    // The status given wins, then the stored one, then ACTIF. The local name does not hide the
    // namespace in status::ACTIF, because a name before "::" is looked up among namespaces and
    // types only.
    const QString status =
        given_status.isEmpty() ? (p.statut.isEmpty() ? status::ACTIF : p.statut) : given_status;
    // The check also covers a status kept from the row, so an edit that sends none is refused if
    // the stored one is not in the list.
    if (!is_staff_status(status)) throw BusinessError(QStringLiteral("errors.invalid_status"));
    p.set_statut(status);

    if (staff_id)
        db::update(s, p);
    else
        db::insert(s, p);
    // Comes after the write because the record needs p.id, which a new person does not have before
    // the insert.
    audit(s, actor, staff_id ? QStringLiteral("MODIFICATION") : QStringLiteral("CREATION"), kStaff, p.id,
          Json{{"code", p.code},
               {"salaire_avant", salary_before},
               {"salaire", p.salaire_mensuel},
               {"statut_avant", status_before},
               {"statut", p.statut}});
    return p;
}

void set_staff_status(db::Session& s, const Actor& actor, Id staff_id, const QString& status,
                      const QString& reason) {
    actor.require(kManage);
    if (!is_staff_status(status)) throw BusinessError(QStringLiteral("errors.invalid_status"));
    auto p = get_staff(s, staff_id);
    const QString before = p.statut;
    p.set_statut(status);
    // Writes these two columns together and leaves the rest of the row alone.
    db::update_columns(s, p, {"statut", "actif"});
    audit(s, actor, QStringLiteral("STATUT"), kStaff, p.id,
          Json{{"avant", before}, {"apres", status}, {"motif", reason}});
}

void set_staff_active(db::Session& s, const Actor& actor, Id staff_id, bool active) {
    // Reactivating gives ACTIF whatever the status was before archiving: the earlier one is not
    // restored.
    set_staff_status(s, actor, staff_id, active ? status::ACTIF : status::ARCHIVE);
}

std::vector<PersonnelSalarie> list_staff(db::Session& s, const QString& categorie, bool actif_only) {
    // Any status other than ARCHIVE passes the filter, not ACTIF alone.
    return db::select<PersonnelSalarie>(s,
                                        std::string("WHERE categorie = ?") +
                                            (actif_only ? " AND statut <> 'ARCHIVE'" : "") +
                                            " ORDER BY nom, prenom, id",
                                        categorie);
}

std::vector<PersonnelSalarie> search_staff(db::Session& s, const Actor& actor, const QString& categorie,
                                           const QString& text, const std::optional<QString>& status) {
    std::string where = "WHERE categorie = ?1";
    std::vector<db::SqlValue> args;
    args.push_back(db::to_sql(categorie));
    if (status && !status->isEmpty()) {
        args.push_back(db::to_sql(*status));
        where += " AND statut = ?" + std::to_string(args.size());
    }
    // Text that is blank once trimmed adds no condition, so the whole category comes back,
    // narrowed by the status if one is given.
    const QString t = darsova::text::strip(text);
    if (!t.isEmpty()) {
        // A plain substring test of the folded texts: what is typed, "%" and "_" included, is
        // looked for as it stands.
        args.push_back(db::to_sql(darsova::text::fold_case(t)));
        // Each value is pushed before its number is taken from the size of args, so the numbers
        // follow the binding order: the text is ?2 without a status and ?3 with one. The same
        // number serves every column, so the text is bound once.
        const std::string p = ", ?" + std::to_string(args.size()) + ") > 0";
        where += " AND (instr(dv_fold(nom)" + p + " OR instr(dv_fold(prenom)" + p +
                 " OR instr(dv_fold(code)" + p + " OR instr(dv_fold(telephone)" + p;
        // The identity number is among the figures only pay managers see: matching it for anyone
        // would tell who holds a number typed in.
        if (actor.can(kPay)) where += " OR instr(dv_fold(cin)" + p;
        where += ")";
    }
    return db::select_bound<PersonnelSalarie>(s, where + " ORDER BY nom, prenom, id", args);
}

}  // namespace darsova::services::staff
