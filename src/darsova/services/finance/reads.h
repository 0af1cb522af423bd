#pragma once
// What the finance screens show, read in a fixed number of statements and ready to show: the
// students a cash desk payer pays for (the payers themselves are searched by the student readers,
// students/reads.h), payment modes and dues with their students' names and balance, the payments
// journal with its payers, modes and cashiers named, the school years and their months for the
// unpaid dues, and a payment's receipt number.
#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/finance.h"
#include "darsova/foundation/decimal.h"
#include "darsova/services/choice.h"
#include "darsova/services/finance/payments.h"

namespace darsova::services::finance::reads {

using Id = std::int64_t;

using services::Choice;

// The active payment modes, in identifier order, named in the current language.
std::vector<Choice> active_modes(db::Session& s);
// Every payment mode, active or not, by its code, named in the current language: a period's
// receipts may be in a mode withdrawn since. One statement.
std::map<QString, QString> mode_labels(db::Session& s);

// The students whose dues a payer pays: the student alone, or every student linked to the parent.
std::vector<Id> payer_students(db::Session& s, const QString& kind, Id id);

// One due as the cash desk and the student file list it, its status and amounts as they stand on
// the day read.
struct DueRow {
    Id id = 0;
    Id eleve_id = 0;
    QString student;  // the student's full name
    QString mois, categorie, libelle;
    Money net, paid, rest, reduction;
    QDate date_limite;
    QString status;
    // Owed nothing more (finance::dues_not_owed): of a month after its enrolment's or
    // registration's end that no other one covers. Never offered by the proposal.
    bool after_end = false;
};
DueRow due_row(const models::Echeance& due, const QString& student, const QDate& today);
// The open dues of the students, oldest first, and their balance on `today`. Empty (and no
// balance) without students.
struct CashDues {
    std::vector<DueRow> dues;
    std::optional<finance::Balance> balance;
};
CashDues cash_dues(db::Session& s, const std::vector<Id>& eleve_ids, const QDate& today);
// The cash desk's proposal of the amount received over the dues listed, in their order, as the
// automatic allocation of a payment spreads it: a due after its end takes nothing.
AllocationProposal propose_over(const Money& received, const std::vector<DueRow>& dues);

// One payment of the journal. What names it (its payer: the student, the parent, or "student /
// parent"; its mode in the current language; its cashier) and its status are places among the
// journal's texts, each kept once however many payments share it.
struct JournalRow {
    Id id = 0;
    QString receipt;
    QDate date;
    Money amount;
    QString reference;
    QString reason;
    std::uint32_t payer = 0, mode = 0, cashier = 0, status = 0;  // in PaymentsJournal::texts
};
// The journal of a period: its payments, and the total of those still valid (a cancelled payment
// is listed, never counted).
struct PaymentsJournal {
    std::vector<JournalRow> rows;
    std::vector<QString> texts;  // the first one empty: what names nothing
    Total valid_total;           // a sum: it may pass one amount's width

    const QString& payer(const JournalRow& r) const { return texts[r.payer]; }
    const QString& mode(const JournalRow& r) const { return texts[r.mode]; }
    const QString& cashier(const JournalRow& r) const { return texts[r.cashier]; }
    const QString& status(const JournalRow& r) const { return texts[r.status]; }
};
// The payments of the period as list_payments gives them (the same choice, newest first), with
// only the columns shown, their students, parents, modes and cashiers each read in one statement:
// the same few statements whatever the number of payments. A period holding a quarter of the
// payments or more (a school year) is read by one walk of the table rather than through the date
// index. The texts that repeat (payers, modes, cashiers, statuses) are kept once, in order of
// first use.
PaymentsJournal payments_journal(db::Session& s, const QDate& start, const QDate& end,
                                 const std::optional<QString>& status, const QString& text);

// The payment; NotFound when it does not exist.
models::Paiement payment(db::Session& s, Id payment_id);
// Who paid it, as the journal names the payer.
QString payment_payer(db::Session& s, const models::Paiement& p);
// The payment's receipt number; NotFound when it does not exist.
QString receipt_number(db::Session& s, Id payment_id);

// The month keys ("2024-09") of the year, first to last; empty when the year does not exist.
std::vector<QString> year_months(db::Session& s, Id year_id);

}  // namespace darsova::services::finance::reads
