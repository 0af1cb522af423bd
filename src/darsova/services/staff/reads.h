#pragma once
// What the staff screens show, read in batches: one category's list, one person as the form loads
// it, and the person's file (settlements, advances, documents). The identity number, the salary
// and every pay figure are read only for an actor holding "paie_personnel.voir": what is not read
// cannot leak through a screen. Readers only: nothing here writes.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/staff.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"
#include "darsova/services/choice.h"
#include "darsova/services/drivers/reads.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::staff::reads {

using Id = std::int64_t;

// True when the actor may see staff pay figures, the salary and the CIN.
bool sees_pay(const Actor& actor);

// One row of a category's list. `cin` and `salaire` are empty unless read with the pay rights.
struct StaffRow {
    Id id = 0;
    QString code;
    QString nom;
    QString prenom;
    QString nom_complet;
    std::optional<QString> cin;
    QString telephone;
    std::optional<Money> salaire;
    QString statut;
};
// The category's people of the status (every status, archived included, for none or empty), by
// nom then prenom, in one statement. The CIN and the salary only when sees_pay(actor).
std::vector<StaffRow> staff_rows(db::Session& s, const Actor& actor, const QString& categorie,
                                 const std::optional<QString>& status = std::nullopt);

// The texts a list's search looks in for a row, folded, one field per line so that a search
// never matches across two fields; the CIN is among them only when the row carries it.
QString search_text(const StaffRow& row);

// A person as the form loads it. Without the pay rights `cin` and `salaire_mensuel` are blanked
// (`with_pay` false tells the form to hide them and send them unchanged). `district` names the
// stored district, active or not.
struct StaffRecord {
    models::PersonnelSalarie staff;
    bool with_pay = false;
    std::optional<Choice> district;
};
// NotFound("PERSONNEL_SALARIE", id) when the person is gone.
StaffRecord staff_record(db::Session& s, const Actor& actor, Id staff_id);

// ---- The staff file -----------------------------------------------------------------------------

// The pay rows are the drivers' pay file rows: one shape for every fixed-salary payroll.
using SettlementRow = drivers::reads::SettlementRow;
using AdvanceRow = drivers::reads::AdvanceRow;
struct DocumentRow {
    Id id = 0;
    QString type;
    std::optional<QString> description;
    QDate date;  // the day it was attached
};

// The person named in the title and the heading; NotFound when gone. The CIN and the salary are
// blanked without the pay rights.
models::PersonnelSalarie file_head(db::Session& s, const Actor& actor, Id staff_id);
// The valid settlements, newest first, with their month and mode, in three statements whatever
// their number. Demands "paie_personnel.voir".
std::vector<SettlementRow> file_settlements(db::Session& s, const Actor& actor, Id staff_id);
// Every advance, newest first, with its balance, in two statements. Demands "paie_personnel.voir".
std::vector<AdvanceRow> file_advances(db::Session& s, const Actor& actor, Id staff_id);
// The documents, the latest attached first. Demands no pay right.
std::vector<DocumentRow> file_documents(db::Session& s, Id staff_id);
// The stored path of one document, only when it belongs to the person (NotFound on
// "DOCUMENTS_PERSONNEL" otherwise). Whether it may be opened is db::openable_attachment's to say.
QString document_file(db::Session& s, Id staff_id, Id document_id);

}  // namespace darsova::services::staff::reads
