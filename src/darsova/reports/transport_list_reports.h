#pragma once
// The print centre's transport and driver lists: one table each under the centre header, the
// advances followed by their open total. Each demands its permission before reading anything,
// and adds one "IMPRESSION" record without identifier to the caller's write session once the
// file is written; the file reaches its path only when that session commits. Each returns path.
#include <QString>

#include "darsova/services/security/access_control.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::transport_list_reports {

// "documents.voir"; recorded on "GROUPES_TRANSPORT", {"document": "groupes_transport"}.
QString transport_groups_pdf(db::Session& s, const QString& path, const services::Actor& actor);
// "chauffeurs.donnees_sensibles"; always landscape; on "CHAUFFEURS", {"document": "liste_chauffeurs"}.
QString drivers_list_pdf(db::Session& s, const QString& path, const services::Actor& actor);
// "chauffeurs.donnees_sensibles"; today as reference day; on "CHAUFFEURS", {"document": "etat_contrats"}.
QString contracts_state_pdf(db::Session& s, const QString& path, const services::Actor& actor);
// "paie_chauffeurs.voir"; on "AVANCES_CHAUFFEURS", {"document": "etat_avances"}.
QString driver_advances_pdf(db::Session& s, const QString& path, const services::Actor& actor);

}  // namespace darsova::reports::transport_list_reports
