#pragma once
// What a payment's receipt shows, read once for both of its forms (the PDF and the preview the
// cash desk paints), with the texts that depend on the language already chosen. A collection ends
// on it: its allocations come with their dues, students and subjects in one statement, whatever
// their number.
#include <QString>
#include <cstdint>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/finance.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/money.h"

namespace darsova::services::finance::reads {

struct ReceiptLine {
    QString student;    // the full name of the student who owes the due (a parent's child)
    QString mois;       // the due's month key as stored
    QString categorie;  // the due's category code
    QString label;      // the subject of the due's enrolment in the current language, else its libelle
    Money amount;       // the part of the payment given to the due
};

struct Receipt {
    models::Paiement payment;
    QString payer;    // student text, " — ", parent text; each "name code" ("code name" in Arabic)
    QString mode;     // the mode's label in the current language
    QString cashier;  // empty when the user row is missing
    std::vector<ReceiptLine> lines;  // in allocation order
    bool cancelled() const { return payment.statut == status::ANNULE; }
};

// The payment (NotFound when it does not exist) and everything its receipt shows, in a fixed
// number of statements.
Receipt receipt(db::Session& s, std::int64_t payment_id);

}  // namespace darsova::services::finance::reads
