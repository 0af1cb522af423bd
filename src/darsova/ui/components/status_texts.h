#pragma once
// The one function per family of status codes that turns a stored or computed code into the text
// shown for it: records, dues and registrations ("status." + code), a due's payment state in the
// finance lists ("finance.st_" + code), pay periods and their lines ("payroll.st_" + code), audit
// journal actions ("audit.actions." + code) and the tables it names ("audit.tables." + code).
// Pages never build these keys themselves.
#include <QString>

namespace darsova::ui::components {

// "ACTIF", "ANNULE", "PAYE", "EN_RETARD"... as shown.
QString status_text(const QString& code);
// A due's payment state in the finance lists ("A_PAYER", "PARTIEL", "EN_RETARD"...) as shown.
QString due_status_text(const QString& code);
// A pay period's or pay line's status ("OUVERTE", "CLOTUREE", "PAYE"...) as shown.
QString pay_status_text(const QString& code);
// An audit journal action ("CREATION", "SAUVEGARDE", "CONNEXION"...) as shown; a code that no
// catalogue knows (written by a later version, say) is shown as it stands.
QString audit_action_text(const QString& code);
// A table the audit journal names ("ELEVES", "SAUVEGARDES"...) as shown; likewise an unknown one
// as it stands.
QString audit_table_text(const QString& code);

}  // namespace darsova::ui::components
