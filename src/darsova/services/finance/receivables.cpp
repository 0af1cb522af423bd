#include "darsova/services/finance/receivables.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "darsova/database/money_cents.h"
#include "darsova/database/repeated_date.h"
#include "darsova/database/sql_functions.h"
#include "darsova/database/stored_codes.h"
#include "darsova/database/text_pool.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/common.h"
#include "darsova/services/finance/billing.h"
#include "darsova/services/finance/payment_filter.h"
#include "darsova/services/naming.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::finance {

using common::money;
using models::Echeance;
using security::audit;

namespace {

const QString kDues = QStringLiteral("ECHEANCES");

// The reason trimmed, refused when nothing is left.
QString required_reason(const QString& reason) {
    const QString trimmed = naming::strip(reason);
    if (trimmed.isEmpty()) throw BusinessError(QStringLiteral("errors.reason_required"));
    return trimmed;
}

using db::select_bound;

// The link that names a student's financial guardian among its links in identifier order: the
// first marked financial guardian, else the first marked main contact, else the first one.
const models::EleveParent* guardian_link(const std::vector<models::EleveParent>& links) {
    const auto pick = [&](auto test) -> const models::EleveParent* {
        for (const auto& link : links)
            if (test(link)) return &link;
        return nullptr;
    };
    const models::EleveParent* link = pick([](const auto& l) { return l.responsable_financier; });
    if (!link) link = pick([](const auto& l) { return l.contact_principal; });
    if (!link) link = pick([](const auto&) { return true; });
    return link;
}

// A money column as the mapper reads it, as a count of cents: an amount column's twelve digits
// always fit.
long long cents(const db::Statement& st, int column) {
    return static_cast<long long>(db::money_at(st, column).mantissa());
}

// Whether identifiers in ascending order fill at least half of the range from the first to the
// last: then one walk of that range reads fewer pages than a look-up per identifier.
bool fills_half_its_range(const std::vector<Id>& sorted) {
    return !sorted.empty() && sorted.back() - sorted.front() < 2 * static_cast<Id>(sorted.size());
}

// Parts (identifier, cents) in any order, summed by identifier, in identifier order. The parts of
// a long period (a year's 200,000 allocations) lie over a range not much wider than their number:
// they are then added up in a table of that range instead of being sorted.
void sum_by_identifier(std::vector<std::pair<Id, long long>>& parts) {
    if (parts.empty()) return;
    const auto [low, high] = std::minmax_element(
        parts.begin(), parts.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    const Id first = low->first;
    const auto span = static_cast<std::size_t>(high->first - first) + 1;
    if (span / 4 <= parts.size()) {
        std::vector<long long> sums(span, 0);
        std::vector<bool> present(span, false);
        for (const auto& [id, cents] : parts) {
            const auto at = static_cast<std::size_t>(id - first);
            sums[at] += cents;
            present[at] = true;
        }
        parts.clear();
        for (std::size_t at = 0; at < span; ++at)
            if (present[at]) parts.emplace_back(first + static_cast<Id>(at), sums[at]);
        return;
    }
    std::sort(parts.begin(), parts.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (kept > 0 && parts[kept - 1].first == parts[i].first)
            parts[kept - 1].second += parts[i].second;
        else
            parts[kept++] = parts[i];
    }
    parts.resize(kept);
}

}  // namespace

// ---- Dues changed by hand ---------------------------------------------------------------------

Echeance add_exceptional_due(db::Session& s, const Actor& actor, Id eleve_id, Id annee_id,
                             const QString& mois, const QString& libelle, const Money& amount,
                             const QString& categorie) {
    actor.require(perm::FINANCES_TARIFS);
    if (categorie != due_category::EXCEPTIONNEL && categorie != due_category::INSCRIPTION)
        throw BusinessError(QStringLiteral("errors.invalid_status"));
    const auto year = db::get<models::AnneeScolaire>(s, annee_id);
    if (year.statut != status::OUVERTE) throw BusinessError(QStringLiteral("errors.year_closed"));
    db::get<models::Eleve>(s, eleve_id);
    const QString label = common::require_text(libelle, QStringLiteral("libelle"));
    common::positive_money(amount);
    auto due = finance::add_due(s, year, eleve_id, mois, categorie, label, amount, Money());
    // A positive amount always makes a due.
    audit(s, actor, QStringLiteral("FRAIS_EXCEPTIONNEL"), QStringLiteral("ELEVES"), eleve_id,
          Json{{"mois", mois}, {"libelle", libelle}, {"montant", due->montant_net}});
    return std::move(*due);
}

Echeance apply_due_reduction(db::Session& s, const Actor& actor, Id echeance_id, const Money& reduction,
                             const QString& reason) {
    actor.require(perm::FINANCES_REDUCTIONS);
    const QString motif = required_reason(reason);
    auto due = db::get<Echeance>(s, echeance_id);
    if (due.annulee) throw BusinessError(QStringLiteral("errors.due_cancelled"));
    const Money& value = reduction;
    const Money initial = due.montant_initial;
    if (value.sign() < 0 || value > initial) throw BusinessError(QStringLiteral("errors.reduction_too_high"));
    if (initial - value < due.montant_paye)
        throw BusinessError(QStringLiteral("errors.reduction_below_paid"),
                            {{QStringLiteral("paid"), due.montant_paye}});
    const Money before = due.reduction;
    due.reduction = value;
    due.montant_net = initial - value;
    db::update(s, due);
    audit(s, actor, QStringLiteral("REDUCTION"), kDues, due.id,
          Json{{"avant", before}, {"apres", value}, {"motif", motif}, {"eleve_id", due.eleve_id}});
    return due;
}

void cancel_due(db::Session& s, const Actor& actor, Id echeance_id, const QString& reason) {
    actor.require(perm::FINANCES_ANNULER_PAIEMENT);
    const QString motif = required_reason(reason);
    auto due = db::get<Echeance>(s, echeance_id);
    if (due.annulee) throw BusinessError(QStringLiteral("errors.already_cancelled"));
    if (due.montant_paye.sign() > 0) throw BusinessError(QStringLiteral("errors.due_has_payment"));
    due.annulee = true;
    due.motif_annulation = motif;
    db::update(s, due);
    audit(s, actor, QStringLiteral("ANNULATION_ECHEANCE"), kDues, due.id,
          Json{{"motif", motif}, {"eleve_id", due.eleve_id}, {"montant", due.montant_net}});
}

// ---- Unpaid dues and financial guardian -------------------------------------------------------

std::optional<models::Parent> financial_parent(db::Session& s, Id eleve_id) {
    const auto links = db::select<models::EleveParent>(s, "WHERE eleve_id = ? ORDER BY id", eleve_id);
    const models::EleveParent* link = guardian_link(links);
    if (!link) return std::nullopt;
    return db::find<models::Parent>(s, link->parent_id);
}

std::map<Id, ParentContact> financial_parent_contacts(db::Session& s, const std::vector<Id>& eleve_ids) {
    std::map<Id, ParentContact> out;
    if (eleve_ids.empty()) return out;
    // Only the columns the choice and the list read: a whole row's texts and time stamps cost more
    // to read than the choice itself, for every student of a year. Each student's links come
    // together, in the order financial_parent reads them.
    std::unordered_map<Id, Id> chosen;  // student -> parent
    std::vector<models::EleveParent> own;
    const auto choose = [&] {
        if (const models::EleveParent* link = guardian_link(own))
            chosen.emplace(link->eleve_id, link->parent_id);
        own.clear();
    };
    s.each(
        "SELECT eleve_id, parent_id, responsable_financier, contact_principal FROM \"ELEVES_PARENTS\" "
        "WHERE eleve_id IN (SELECT value FROM json_each(?)) ORDER BY eleve_id, id",
        [&](const db::Statement& st) {
            models::EleveParent link;
            link.eleve_id = st.column_int64(0);
            link.parent_id = st.column_int64(1);
            link.responsable_financier = st.column_int64(2) != 0;
            link.contact_principal = st.column_int64(3) != 0;
            if (!own.empty() && own.front().eleve_id != link.eleve_id) choose();
            own.push_back(std::move(link));
        },
        json_ids(eleve_ids));
    if (!own.empty()) choose();
    std::vector<Id> parent_ids;
    parent_ids.reserve(chosen.size());
    for (const auto& [eleve_id, parent_id] : chosen) parent_ids.push_back(parent_id);
    std::unordered_map<Id, ParentContact> parents;
    s.each(
        "SELECT id, nom, prenom, telephone FROM \"PARENTS\" WHERE id IN (SELECT value FROM json_each(?))",
        [&](const db::Statement& st) {
            parents.emplace(st.column_int64(0),
                            ParentContact{st.column_text(1), st.column_text(2),
                                          st.is_null(3) ? std::nullopt : std::optional(st.column_text(3))});
        },
        json_ids(parent_ids));
    for (const auto& [eleve_id, parent_id] : chosen)
        if (const auto p = parents.find(parent_id); p != parents.end()) out.emplace(eleve_id, p->second);
    return out;
}

bool operator==(const UnpaidRow& a, const UnpaidRow& b) {
    const auto same_student = [](const auto& x, const auto& y) { return x == y || (x && y && *x == *y); };
    return a.echeance_id == b.echeance_id && a.eleve_id == b.eleve_id && same_student(a.eleve, b.eleve) &&
           a.mois == b.mois && a.categorie == b.categorie && a.libelle == b.libelle && a.net == b.net &&
           a.paye == b.paye && a.reste == b.reste && a.date_limite == b.date_limite && a.statut == b.statut;
}

std::vector<UnpaidRow> unpaid_list(db::Session& s, const UnpaidFilter& filter) {
    const QDate today = filter.today && filter.today->isValid() ? *filter.today : clock::today();
    std::string where = "WHERE annulee = 0 AND montant_paye < montant_net";
    std::vector<db::SqlValue> args;
    if (filter.annee_id && *filter.annee_id != 0) {
        // "+" keeps the planner off the year's index: a year holds most dues, and reading them
        // through the index of the dues still owed gives them in the list's order without a sort.
        where += " AND +annee_id = ?";
        args.push_back(db::to_sql(*filter.annee_id));
    }
    if (filter.categorie && !filter.categorie->isEmpty()) {
        where += " AND categorie = ?";
        args.push_back(db::to_sql(*filter.categorie));
    }
    if (filter.mois && !filter.mois->isEmpty()) {
        where += " AND mois = ?";
        args.push_back(db::to_sql(*filter.mois));
    }
    if (filter.late_only) {
        where += " AND date_limite < ?";
        args.push_back(db::to_sql(today));
    }
    if (filter.eleve_ids) {
        if (filter.eleve_ids->empty()) return {};
        where += " AND eleve_id IN (";
        for (size_t i = 0; i < filter.eleve_ids->size(); ++i) {
            where += i ? ", ?" : "?";
            args.push_back(db::to_sql((*filter.eleve_ids)[i]));
        }
        where += ")";
    }
    const auto bound = [&](const std::string& sql) { return db::prepare_bound(s, sql, args); };

    // The listed dues, only the columns the list shows: the whole year's unpaid dues pass through
    // here, in one walk of the index of the dues still owed (no count first: that was a second
    // walk); the texts that repeat from due to due are read once each. They wait in a compact
    // form until their students are read, and the rows are then written once, in one pass, with
    // their student's texts: a whole centre's rows are larger than the processor's cache, and
    // growing or walking them again cost more than reading them.
    struct PendingDue {
        Id id, eleve_id;
        long long net_cents, paye_cents;
        QDate date_limite;
        const QString *mois, *categorie, *libelle;
    };
    db::TextPool texts;
    std::vector<PendingDue> dues;
    std::vector<Id> student_ids;
    {
        auto st = bound(
            "SELECT id, eleve_id, mois, categorie, libelle, montant_net, montant_paye, date_limite "
            "FROM \"ECHEANCES\" " +
            where + " ORDER BY date_limite, eleve_id");
        db::RepeatedDate day;  // the dues come in due date order
        while (st.step()) {
            dues.push_back(PendingDue{st.column_int64(0), st.column_int64(1), cents(st, 5), cents(st, 6),
                                      day.at(st, 7), &texts.shared(st, 2), &texts.shared(st, 3),
                                      &texts.shared(st, 4)});
            student_ids.push_back(dues.back().eleve_id);
        }
    }
    std::vector<UnpaidRow> out;
    if (dues.empty()) return out;

    // Their students with their links and linked guardians, in one query walked in student then
    // link order: only the columns shown are read, and each student's texts are made once and
    // shared by every due of theirs.
    db::sort_unique(student_ids);
    struct Guardian {
        bool exists = false;
        QString nom;
        std::optional<QString> telephone;
    };
    std::vector<std::pair<Id, std::shared_ptr<const UnpaidStudent>>> students;  // in identifier order
    students.reserve(student_ids.size());
    {
        models::Eleve student;
        std::vector<models::EleveParent> links;
        std::vector<Guardian> guardians;  // beside links, one each
        const auto keep_student = [&] {
            const models::EleveParent* link = guardian_link(links);
            const Guardian* guardian =
                link ? &guardians[static_cast<std::size_t>(link - links.data())] : nullptr;
            if (guardian && !guardian->exists) guardian = nullptr;
            QString phone;
            if (guardian && guardian->telephone && !guardian->telephone->isEmpty())
                phone = *guardian->telephone;
            else if (student.telephone && !student.telephone->isEmpty())
                phone = *student.telephone;
            students.emplace_back(student.id, std::make_shared<const UnpaidStudent>(UnpaidStudent{
                                                  student.code, student.nom_complet(),
                                                  guardian ? guardian->nom : QString(), phone}));
        };
        auto st = s.prepare(std::string(
            "SELECT e.id, e.code, e.nom, e.prenom, e.telephone, l.id, l.parent_id, l.responsable_financier,"
            " l.contact_principal, p.id, p.nom, p.prenom, p.telephone"
            " FROM \"ELEVES\" e LEFT JOIN \"ELEVES_PARENTS\" l ON l.eleve_id = e.id"
            " LEFT JOIN \"PARENTS\" p ON p.id = l.parent_id"
            " WHERE e.id IN (SELECT value FROM json_each(?)) ORDER BY e.id, l.id"));
        st.bind(1, db::to_sql(json_ids(student_ids)));
        while (st.step()) {
            const Id id = st.column_int64(0);
            if (id != student.id) {
                if (student.id != 0) keep_student();
                student.id = id;
                student.code = st.column_text(1);
                student.nom = st.column_text(2);
                student.prenom = st.column_text(3);
                student.telephone = st.get<std::optional<QString>>(4);
                links.clear();
                guardians.clear();
            }
            if (st.is_null(5)) continue;  // no link
            models::EleveParent link;
            link.id = st.column_int64(5);
            link.eleve_id = id;
            link.parent_id = st.column_int64(6);
            link.responsable_financier = st.column_int64(7) != 0;
            link.contact_principal = st.column_int64(8) != 0;
            links.push_back(std::move(link));
            Guardian guardian;
            if (!st.is_null(9)) {
                models::Parent parent;
                parent.nom = st.column_text(10);
                parent.prenom = st.column_text(11);
                guardian = Guardian{true, parent.nom_complet(), st.get<std::optional<QString>>(12)};
            }
            guardians.push_back(std::move(guardian));
        }
        if (student.id != 0) keep_student();
    }

    // Every student of a due is found (a due's student is a required key), so the students stand
    // beside their sorted identifiers, which are searched instead: eight bytes a student, they stay
    // in the processor's cache where the students' texts do not. The dues of one due date come in
    // student order: each search starts where the last one ended, and goes back to the start when
    // the identifiers start again.
    for (std::size_t i = 0; i < student_ids.size(); ++i)
        if (i >= students.size() || students[i].first != student_ids[i])
            throw NotFound(QStringLiteral("ELEVES"), student_ids[i]);
    out.reserve(dues.size());
    // A centre's dues hold a few fees, each owed and paid by many: an amount is checked and made
    // once, then copied.
    std::unordered_map<long long, Money> amounts;
    const auto amount = [&](long long cents) -> const Money& {
        auto it = amounts.find(cents);
        if (it == amounts.end())
            it = amounts.emplace(cents, Money::of(Decimal::from_mantissa(cents, 2))).first;
        return it->second;
    };
    Echeance due;  // the due being written, for its amounts' rules
    auto next_id = student_ids.cbegin();
    for (const PendingDue& pending : dues) {
        if (next_id == student_ids.cend() || *next_id > pending.eleve_id) next_id = student_ids.cbegin();
        next_id = std::lower_bound(next_id, student_ids.cend(), pending.eleve_id);
        const auto& student = students[static_cast<std::size_t>(next_id - student_ids.cbegin())].second;
        const Money& net = amount(pending.net_cents);
        const Money& paye = amount(pending.paye_cents);
        due.montant_net = net;
        due.montant_paye = paye;
        due.date_limite = pending.date_limite;
        out.push_back(UnpaidRow{pending.id, pending.eleve_id, student, *pending.mois, *pending.categorie,
                                *pending.libelle, net, paye, amount(pending.net_cents - pending.paye_cents),
                                due.date_limite, due.statut(today)});
    }
    return out;
}

UnpaidDues unpaid_dues(db::Session& s, const UnpaidFilter& filter) {
    UnpaidDues out;
    out.rows = unpaid_list(s, filter);
    std::vector<Id> students;
    students.reserve(out.rows.size());
    for (const auto& row : out.rows) {
        out.total += row.reste;
        students.push_back(row.eleve_id);
    }
    db::sort_unique(students);
    out.students = static_cast<long long>(students.size());
    return out;
}

// ---- Payments journal and receipts statement --------------------------------------------------

std::vector<models::Paiement> list_payments(db::Session& s, const QDate& start, const QDate& end,
                                            const std::optional<QString>& status, const QString& text) {
    PaymentFilter filter = payment_filter(start, end, status, text);
    // A period's whole journal is counted first (its date index alone) so that its list is sized
    // once; a search is not: counting would fold every payment's texts twice.
    std::size_t expected = 0;
    if (!filter.searched) {
        auto count = db::prepare_bound(s, "SELECT COUNT(*) FROM \"PAIEMENTS\" " + filter.where, filter.args);
        if (count.step()) expected = static_cast<std::size_t>(count.column_int64(0));
    }
    filter.where += " ORDER BY date_paiement DESC, id DESC";
    return select_bound<models::Paiement>(s, filter.where, filter.args, expected);
}

ReceiptsReport receipts_report(db::Session& s, const QDate& start, const QDate& end,
                               const SubjectLabel& lang_label) {
    ReceiptsReport report;
    report.start = start;
    report.end = end;
    db::TextPool texts;  // categories: a few values over thousands of rows
    const auto add = [](auto& map, const auto& key, const Total& amount) {
        auto it = map.find(key);
        if (it == map.end())
            map.emplace(key, amount);
        else
            it->second += amount;
    };
    // Amounts are read as the mapper reads a money column (to the cent), as whole cents summed
    // exactly, each one stored amount refused beyond the column's width; their sums are totals.
    const long long max_cents = static_cast<long long>(common::MAX_AMOUNT.quantize(2).mantissa());
    const auto cents_of = [max_cents](const db::Statement& st, int col) {
        const long long cents = db::cents_at(st, col);
        if (cents > max_cents || cents < -max_cents) Money::of(db::money_at(st, col));  // throws
        return cents;
    };
    const auto amount = [](long long cents) { return Total::of(Decimal::from_mantissa(cents, 2)); };

    // The modes are a handful of rows: read once rather than looked up for every payment.
    std::unordered_map<Id, QString> mode_codes;
    s.each("SELECT id, code FROM \"MODES_PAIEMENT\"",
           [&](const db::Statement& st) { mode_codes.emplace(st.column_int64(0), st.column_text(1)); });

    // The period's valid payments in date order, from the index that holds the columns read: a
    // day's date is read once, where the day changes, and its sum is kept when the next one
    // starts. Their identifiers drive the read of their allocations. Every other payment of the
    // period is counted as cancelled, from the index of payment days alone.
    std::vector<Id> valid_payments;
    std::vector<std::pair<Id, long long>> cents_by_mode;  // a handful, in order of first payment
    long long total = 0, day_cents = 0;
    db::RepeatedDate day_read;
    QDate day;
    const auto keep_day = [&] {
        if (day.isValid()) report.by_day.emplace(day, amount(day_cents));
    };
    s.each(
        "SELECT id, montant, date_paiement, mode_paiement_id FROM \"PAIEMENTS\""
        " INDEXED BY ix_paiements_valides_jour"
        " WHERE statut = 'VALIDE' AND date_paiement >= ? AND date_paiement <= ? ORDER BY date_paiement",
        [&](const db::Statement& st) {
            const Id mode_id = st.column_int64(3);
            auto mode = std::find_if(cents_by_mode.begin(), cents_by_mode.end(),
                                     [mode_id](const auto& m) { return m.first == mode_id; });
            if (mode == cents_by_mode.end()) {
                if (!mode_codes.count(mode_id)) throw NotFound(QStringLiteral("MODES_PAIEMENT"), mode_id);
                mode = cents_by_mode.insert(cents_by_mode.end(), {mode_id, 0});
            }
            valid_payments.push_back(st.column_int64(0));
            ++report.count;
            const long long cents = cents_of(st, 1);
            total += cents;
            mode->second += cents;
            const QDate& paid_on = day_read.at(st, 2);
            if (paid_on != day) {
                keep_day();
                day = paid_on;
                day_cents = 0;
            }
            day_cents += cents;
        },
        start, end);
    keep_day();
    report.total = amount(total);
    for (const auto& [mode_id, cents] : cents_by_mode)
        add(report.by_mode, mode_codes.at(mode_id), amount(cents));
    const auto in_period = s.scalar<long long>(
        "SELECT COUNT(*) FROM \"PAIEMENTS\" INDEXED BY ix_PAIEMENTS_date_paiement"
        " WHERE date_paiement >= ? AND date_paiement <= ?",
        start, end);
    report.cancelled_count = in_period.value_or(0) - report.count;

    // What the valid payments allocated, by due category and, for the dues of a group enrolment,
    // by the group's subject. The allocations are summed by due, then their dues, enrolments and
    // groups are read in identifier order (neighbouring rows, rather than one look-up in the whole
    // table per allocation); the narrow indexes named here hold the few columns read. Sums are
    // exact, so the order in which the parts are added changes no total.
    std::vector<std::pair<Id, long long>> by_due;  // due, cents
    // A period's payments are mostly consecutive identifiers: when they fill at least half of
    // their range, the allocations of the whole range are walked once in payment order and those
    // of the payments not counted (cancelled, or dated outside the period) are passed over, found
    // in a table of the range (the payments came in date order, not in identifier order).
    const auto [lowest, highest] = std::minmax_element(valid_payments.begin(), valid_payments.end());
    if (!valid_payments.empty() && *highest - *lowest < 2 * static_cast<Id>(valid_payments.size())) {
        const Id first = *lowest;
        std::vector<bool> counted(static_cast<std::size_t>(*highest - first) + 1, false);
        for (const Id id : valid_payments) counted[static_cast<std::size_t>(id - first)] = true;
        s.each(
            "SELECT a.paiement_id, a.echeance_id, a.montant FROM \"AFFECTATIONS_PAIEMENTS\" a"
            " INDEXED BY ix_affectations_paiement_echeance_montant WHERE a.paiement_id BETWEEN ? AND ?",
            [&](const db::Statement& st) {
                if (counted[static_cast<std::size_t>(st.column_int64(0) - first)])
                    by_due.emplace_back(st.column_int64(1), cents_of(st, 2));
            },
            first, *highest);
    } else {
        s.each(
            "SELECT a.echeance_id, a.montant FROM json_each(?) j"
            " CROSS JOIN \"AFFECTATIONS_PAIEMENTS\" a INDEXED BY ix_affectations_paiement_echeance_montant"
            " ON a.paiement_id = j.value",
            [&](const db::Statement& st) { by_due.emplace_back(st.column_int64(0), cents_of(st, 1)); },
            json_ids(valid_payments));
    }
    sum_by_identifier(by_due);
    std::vector<Id> due_ids;
    due_ids.reserve(by_due.size());
    for (const auto& [id, cents] : by_due) due_ids.push_back(id);

    // Each due's part for its group enrolment, if any: sorted and summed by enrolment afterwards
    // (a list of thousands of parts, where a hash made a node for each).
    std::vector<std::pair<Id, long long>> by_enrolment;  // cents
    by_enrolment.reserve(by_due.size());
    std::vector<std::pair<const QString*, long long>> by_category;  // a handful, pooled
    auto category = by_category.end();
    std::string category_text;
    // The dues come back in identifier order, as their sums are: one walk of both. Walking their
    // range passes over the dues that the period did not pay; a due asked for by identifier that
    // comes back out of order is searched for.
    std::size_t found = 0;
    auto due = by_due.begin();
    bool walking = false;
    const auto take_due = [&](const db::Statement& st) {
        const Id id = st.column_int64(0);
        while (due != by_due.end() && due->first < id) ++due;
        if (due == by_due.end() || due->first != id) {
            if (walking) return;
            due = std::lower_bound(by_due.begin(), by_due.end(), id,
                                   [](const auto& x, Id key) { return x.first < key; });
            if (due == by_due.end() || due->first != id) return;  // not asked for: cannot happen
        }
        ++found;
        // Neighbouring dues mostly share their category and their enrolment (an enrolment's months
        // follow each other): those of the last due are kept at hand.
        if (const std::string_view text = st.column_utf8(1);
            category == by_category.end() || text != category_text) {
            const QString* pooled = &texts.shared(st, 1);
            category = std::find_if(by_category.begin(), by_category.end(),
                                    [pooled](const auto& x) { return x.first == pooled; });
            if (category == by_category.end()) category = by_category.insert(by_category.end(), {pooled, 0});
            category_text.assign(text);
        }
        category->second += due->second;
        if (!st.is_null(2)) {
            const Id enrolment = st.column_int64(2);
            if (!by_enrolment.empty() && by_enrolment.back().first == enrolment)
                by_enrolment.back().second += due->second;
            else
                by_enrolment.emplace_back(enrolment, due->second);
        }
        ++due;
    };
    // A long period pays most of the dues of its range (a year's, nearly all of them): walking
    // the range in their narrow index then costs a fraction of a look-up per due.
    walking = fills_half_its_range(due_ids);
    if (walking)
        s.each(
            "SELECT e.id, e.categorie, e.inscription_groupe_id FROM \"ECHEANCES\" e"
            " INDEXED BY ix_echeances_id_categorie_inscription WHERE e.id BETWEEN ? AND ? ORDER BY e.id",
            take_due, due_ids.front(), due_ids.back());
    else if (!due_ids.empty())
        s.each(
            "SELECT e.id, e.categorie, e.inscription_groupe_id FROM json_each(?) j"
            " CROSS JOIN \"ECHEANCES\" e INDEXED BY ix_echeances_id_categorie_inscription ON e.id = j.value",
            take_due, json_ids(due_ids));
    if (found != due_ids.size()) {
        // An allocation whose due is gone (the foreign key forbids it): reported like a failed read.
        for (const Id id : due_ids)
            if (!s.scalar<long long>("SELECT 1 FROM \"ECHEANCES\" WHERE id = ?", id))
                throw NotFound(kDues, id);
    }
    for (const auto& [category, cents] : by_category) add(report.by_category, *category, amount(cents));

    // Enrolments to their group, summed by group; a centre has far fewer groups than enrolments,
    // so each group is then read once.
    sum_by_identifier(by_enrolment);
    std::vector<Id> enrolment_ids;
    enrolment_ids.reserve(by_enrolment.size());
    for (const auto& [id, cents] : by_enrolment) enrolment_ids.push_back(id);
    std::unordered_map<Id, long long> by_group;
    // The enrolments come back in identifier order, as their sums are: one walk of both. Each
    // enrolment's sum is taken once; those not met were not found.
    std::vector<bool> taken(by_enrolment.size(), false);
    auto enrolment = by_enrolment.begin();
    const auto take_enrolment = [&](const db::Statement& st) {
        const Id id = st.column_int64(0);
        while (enrolment != by_enrolment.end() && enrolment->first < id) ++enrolment;
        if (enrolment == by_enrolment.end() || enrolment->first != id) return;
        const auto at = static_cast<std::size_t>(enrolment - by_enrolment.begin());
        if (taken[at]) return;
        taken[at] = true;
        by_group[st.column_int64(1)] += enrolment->second;
    };
    // A month's enrolments are mostly one year's, whose identifiers follow each other: when they
    // fill at least half of their range, walking the range beats looking each one up.
    if (fills_half_its_range(enrolment_ids))
        s.each(
            "SELECT ig.id, ig.groupe_id FROM \"INSCRIPTIONS_GROUPES\" ig"
            " INDEXED BY ix_inscriptions_groupes_id_groupe WHERE ig.id BETWEEN ? AND ? ORDER BY ig.id",
            take_enrolment, enrolment_ids.front(), enrolment_ids.back());
    else if (!enrolment_ids.empty())
        s.each(
            "SELECT ig.id, ig.groupe_id FROM json_each(?) j"
            " CROSS JOIN \"INSCRIPTIONS_GROUPES\" ig INDEXED BY ix_inscriptions_groupes_id_groupe"
            " ON ig.id = j.value ORDER BY ig.id",
            take_enrolment, json_ids(enrolment_ids));
    for (std::size_t i = 0; i < taken.size(); ++i)
        if (!taken[i])  // an enrolment gone (the foreign key forbids it): the lowest one is named
            throw NotFound(QStringLiteral("INSCRIPTIONS_GROUPES"), by_enrolment[i].first);
    std::vector<Id> group_ids;
    group_ids.reserve(by_group.size());
    for (const auto& [id, cents] : by_group) group_ids.push_back(id);
    std::sort(group_ids.begin(), group_ids.end());
    std::unordered_map<Id, long long> by_subject_id;
    s.each(
        "SELECT g.id, g.matiere_id FROM json_each(?) j CROSS JOIN \"GROUPES_SCOLAIRES\" g ON g.id = j.value",
        [&](const db::Statement& st) {
            auto part = by_group.extract(st.column_int64(0));
            by_subject_id[st.column_int64(1)] += part.mapped();
        },
        json_ids(group_ids));
    if (!by_group.empty()) {
        const Id missing = std::min_element(by_group.begin(), by_group.end())->first;
        throw NotFound(QStringLiteral("GROUPES_SCOLAIRES"), missing);
    }
    // The subjects in one read, whatever their number.
    std::vector<Id> subject_ids;
    subject_ids.reserve(by_subject_id.size());
    for (const auto& [matiere_id, cents] : by_subject_id) subject_ids.push_back(matiere_id);
    const auto subjects = db::select_by_ids<models::Matiere>(s, subject_ids);
    for (const auto& [matiere_id, cents] : by_subject_id) {
        const auto subject = subjects.find(matiere_id);
        if (subject == subjects.end()) throw NotFound(QStringLiteral("MATIERES"), matiere_id);
        add(report.by_subject, lang_label ? lang_label(subject->second) : subject->second.libelle_fr,
            amount(cents));
    }
    return report;
}

}  // namespace darsova::services::finance
