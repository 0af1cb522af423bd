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
#include "darsova/services/finance/due_categories.h"
#include "darsova/services/finance/payment_filter.h"
#include "darsova/services/naming.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::finance {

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

}  // namespace

// ---- Dues changed by hand ---------------------------------------------------------------------

Echeance add_exceptional_due(db::Session& s, const Actor& actor, Id eleve_id, Id annee_id,
                             const QString& mois, const QString& libelle, const Money& amount,
                             const QString& categorie) {
    actor.require(perm::FINANCES_TARIFS);
    if (!added_by_hand(categorie)) throw BusinessError(QStringLiteral("errors.invalid_status"));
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
    const auto amount = [](long long cents) { return Total::of(Decimal::from_mantissa(cents, 2)); };

    // Every figure comes from the sums the database keeps by day as the payments, their
    // allocations and what decides an allocation's category and subject are written (migrations
    // kept_year_sums and kept_receipts_sums): a few rows a day, where summing afresh read every
    // allocation of the period and looked up its due, enrolment and group. A kept row whose count
    // is zero stands for no row at all.
    std::unordered_map<Id, QString> mode_codes;  // a handful of rows, withdrawn modes too
    s.each("SELECT id, code FROM \"MODES_PAIEMENT\"",
           [&](const db::Statement& st) { mode_codes.emplace(st.column_int64(0), st.column_text(1)); });

    // The valid payments by day and mode, in day order.
    std::vector<std::pair<Id, long long>> cents_by_mode;  // a handful, in order of first day
    long long total = 0, day_cents = 0;
    QDate day;
    const auto keep_day = [&] {
        if (day.isValid()) report.by_day.emplace(day, amount(day_cents));
    };
    s.each(
        "SELECT jour, mode_paiement_id, montant_centimes, paiements FROM \"TOTAUX_PAIEMENTS_JOUR_MODE\""
        " WHERE jour >= ? AND jour <= ? AND paiements <> 0 ORDER BY jour",
        [&](const db::Statement& st) {
            const Id mode_id = st.column_int64(1);
            auto mode = std::find_if(cents_by_mode.begin(), cents_by_mode.end(),
                                     [mode_id](const auto& m) { return m.first == mode_id; });
            if (mode == cents_by_mode.end()) {
                if (!mode_codes.count(mode_id)) throw NotFound(QStringLiteral("MODES_PAIEMENT"), mode_id);
                mode = cents_by_mode.insert(cents_by_mode.end(), {mode_id, 0});
            }
            const long long cents = st.column_int64(2);
            report.count += st.column_int64(3);
            total += cents;
            mode->second += cents;
            const QDate paid_on = st.get<QDate>(0);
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
        report.by_mode.emplace(mode_codes.at(mode_id), amount(cents));
    // Every other payment of the period is counted as cancelled, from the index of payment days.
    const auto in_period = s.scalar<long long>(
        "SELECT COUNT(*) FROM \"PAIEMENTS\" INDEXED BY ix_PAIEMENTS_date_paiement"
        " WHERE date_paiement >= ? AND date_paiement <= ?",
        start, end);
    report.cancelled_count = in_period.value_or(0) - report.count;

    // What they allocated, by due category and by the subject of a group enrolment's due.
    s.each(
        "SELECT categorie, SUM(montant_centimes) FROM \"TOTAUX_AFFECTATIONS_JOUR\""
        " WHERE jour >= ? AND jour <= ? AND affectations <> 0 GROUP BY categorie",
        [&](const db::Statement& st) {
            report.by_category.emplace(st.column_text(0), amount(st.column_int64(1)));
        },
        start, end);
    std::vector<std::pair<Id, long long>> by_subject_id;
    s.each(
        "SELECT matiere_id, SUM(montant_centimes) FROM \"TOTAUX_AFFECTATIONS_JOUR_MATIERE\""
        " WHERE jour >= ? AND jour <= ? AND affectations <> 0 GROUP BY matiere_id",
        [&](const db::Statement& st) { by_subject_id.emplace_back(st.column_int64(0), st.column_int64(1)); },
        start, end);
    std::vector<Id> subject_ids;
    subject_ids.reserve(by_subject_id.size());
    for (const auto& [matiere_id, cents] : by_subject_id) subject_ids.push_back(matiere_id);
    const auto subjects = db::select_by_ids<models::Matiere>(s, subject_ids);
    // Subjects that share a label are gathered under it.
    for (const auto& [matiere_id, cents] : by_subject_id) {
        const auto subject = subjects.find(matiere_id);
        if (subject == subjects.end()) throw NotFound(QStringLiteral("MATIERES"), matiere_id);
        const QString label = lang_label ? lang_label(subject->second) : subject->second.libelle_fr;
        auto it = report.by_subject.find(label);
        if (it == report.by_subject.end())
            report.by_subject.emplace(label, amount(cents));
        else
            it->second += amount(cents);
    }
    return report;
}

}  // namespace darsova::services::finance
