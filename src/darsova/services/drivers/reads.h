#pragma once
// What the driver screens show, read in batches: the drivers list, one driver as the form loads
// it, a licence as its dialog loads it, each tab of the driver file and the driver's pay file.
// Names are joined once per list, never with a query per driver. The sensitive data (identity
// number, licences, contracts, documents) and the pay figures are read only for an actor who may
// see them: what is not read cannot leak through a screen. Readers only: nothing here writes.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/transport.h"
#include "darsova/foundation/decimal.h"
#include "darsova/services/choice.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::drivers::reads {

using Id = std::int64_t;

// One row of the drivers list. `cin`, `categories` and `expires` stay empty unless the list was
// read with the sensitive data.
struct DriverRow {
    Id id = 0;
    QString code;
    QString nom;
    QString prenom;
    QString cin;
    QString telephone;
    QString district;    // in the interface language; empty without a district
    QString categories;  // the active licence's category codes, ", " between them
    std::optional<QDate> expires;
    QString statut;
};
// Every driver of the status (every status for none or an empty text), by last then first name,
// in at most three statements whatever their number: the drivers, their districts and, only when
// `sensitive`, the active licences with their categories.
std::vector<DriverRow> driver_rows(db::Session& s, const std::optional<QString>& status, bool sensitive);

// The texts the list's search looks in for a row, folded, one field per line so that a search
// never matches across two fields. The CIN is among them only when `sensitive`.
QString search_text(const DriverRow& row, bool sensitive);

// A driver as the form loads it. `salary` (the base salary valid in the current month) is read
// only with `with_pay`; none without a salary row. `district` names the stored district, active
// or not, so that the form can keep one the list no longer offers.
struct DriverRecord {
    models::Chauffeur driver;
    std::optional<Money> salary;
    std::optional<Choice> district;
};
// Throws NotFound("CHAUFFEURS", id) when the driver is gone.
DriverRecord driver_record(db::Session& s, Id driver_id, bool with_pay);

// The districts offered by the driver form: the active ones, by French name.
std::vector<Choice> active_districts(db::Session& s);

// A licence as its dialog loads it: the licence (none for a new one), the categories by code as
// "<code> — <label>", and the identifiers of the licence's categories. The list holds the active
// categories and, at their place by code, the licence's own categories deactivated since, named in
// `not_offered`: shown and kept, so that saving unchanged does not drop them. A licence that is not
// the driver's is refused as NotFound on "PERMIS_CONDUIRE".
struct PermitForm {
    std::optional<models::PermisConduire> permit;
    std::vector<Choice> categories;
    std::set<Id> checked;
    std::set<Id> not_offered;
};
PermitForm permit_form(db::Session& s, Id driver_id, const std::optional<Id>& permit_id);

// ---- The driver file, one reader per tab --------------------------------------------------------

// The driver named in the title and the heading. Throws NotFound when the driver is gone.
models::Chauffeur file_head(db::Session& s, Id driver_id);

// The licences, newest recorded first, each with its category codes. The contracts, latest start
// first; the documents as attached. The three demand "chauffeurs.donnees_sensibles".
struct PermitRow {
    models::PermisConduire permit;
    QString categories;
};
std::vector<PermitRow> file_permits(db::Session& s, const Actor& actor, Id driver_id);
std::vector<models::ContratChauffeur> file_contracts(db::Session& s, const Actor& actor, Id driver_id);
std::vector<models::DocumentChauffeur> file_documents(db::Session& s, const Actor& actor, Id driver_id);
// The status changes, most recently recorded first.
std::vector<models::HistoriqueStatutChauffeur> file_history(db::Session& s, Id driver_id);

// The stored files of one licence (front, then back), of one contract, of one document, each read
// only when it belongs to the driver ("chauffeurs.donnees_sensibles"): an empty list when the row
// has none, NotFound when the row is not the driver's. Whether a path may be opened is
// db::openable_attachment's to say.
std::vector<QString> permit_scans(db::Session& s, const Actor& actor, Id driver_id, Id permit_id);
std::vector<QString> contract_scan(db::Session& s, const Actor& actor, Id driver_id, Id contract_id);
std::vector<QString> document_file(db::Session& s, const Actor& actor, Id driver_id, Id document_id);

// ---- The pay file -------------------------------------------------------------------------------

struct SettlementRow {
    Id id = 0;
    QDate date;
    QString mois;
    Money montant;
    QString mode;  // the payment mode's label in the interface language
    std::optional<QString> reference;
};
struct AdvanceRow {
    Id id = 0;
    QDate date;
    Money montant;
    Total balance;
    std::optional<QString> motif;
    QString statut;
};
struct PayFile {
    models::Chauffeur driver;
    std::vector<SettlementRow> settlements;  // the valid ones, newest first
    std::vector<AdvanceRow> advances;        // every one, newest first
};
// Demands "paie_chauffeurs.voir"; NotFound when the driver is gone.
PayFile pay_file(db::Session& s, const Actor& actor, Id driver_id);

}  // namespace darsova::services::drivers::reads
