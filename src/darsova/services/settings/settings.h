#pragma once
// The key-value settings store ("PARAMETRES"): every configurable value of the centre is one row,
// stored as text. Readers with their defaults, and the writers of the settings screen, each of
// which demands its permission and leaves one audit record.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/setting_keys.h"
#include "darsova/foundation/value.h"
#include "darsova/services/security/access_control.h"

namespace darsova::models {
struct ModePaiement;
struct ParametreAlerte;
}  // namespace darsova::models

namespace darsova::services::settings {

// The keys and the publisher's information live with the database, whose seed writes them.
using namespace db::setting_keys;

// ---- Store --------------------------------------------------------------------------------------

// The text stored under key; def when there is no row or its value is absent (an empty stored
// text is returned as it is). No permission, no audit.
QString get(db::Session& s, const QString& key, const QString& def = {});
// Stores value under key (creating the row when missing) and returns the previous value (nullopt
// for a new row or an absent value). No permission, no audit: the public writers do both.
std::optional<QString> store_setting(db::Session& s, const QString& key, const QString& value);

// Every setting whose key starts with "centre.", by its key after "centre." (a null value gives
// the empty text), in one statement.
std::map<QString, QString> centre_settings(db::Session& s);
// The seven centre texts "nom", "adresse", "ville", "telephone", "email", "responsable" and
// "logo" (the logo file's path), each the empty text when not stored.
std::map<QString, QString> centre_info(db::Session& s);
// "A4" or "A5": the stored paper format, "A4" for anything else.
QString paper_format(db::Session& s);

// ---- Centre identity (the logo writer needs the image library and lives with the documents) ----

// Stores the six identity fields, trimmed; fields of `data` outside CENTRE_KEYS are ignored, a
// missing one counts as empty. The name is required; a non-empty e-mail must look like one.
void save_centre_info(db::Session& s, const Actor& actor, const std::map<QString, QString>& data);

// ---- First run --------------------------------------------------------------------------------

// What the person setting up a new installation chooses.
struct FirstSetup {
    QString centre;     // the centre's name, stored trimmed
    QString full_name;  // the administrator's, as typed (create_user trims and checks)
    QString username;
    QString password;
    QString language;  // "fr" or "ar": the administrator's and the workstation's
    QString currency;  // locked from then on (set_first_currency)
};
// Creates the very first account, an administrator (security::create_user without an actor, which
// refuses once any user exists), with its language, then stores the centre's name, the language and
// the locked currency. Returns the administrator as signed in. The currency becomes the running
// program's display currency at once: a caller whose transaction rolls back restores the previous one.
Actor first_setup(db::Session& s, const FirstSetup& setup);

// ---- Language, receipt numbering, paper format --------------------------------------------------

// The workstation's language ("fr" or "ar"); takes effect at the next start. No permission.
void set_language(db::Session& s, const Actor& actor, const QString& lang);
// The receipt-number prefix: trimmed, upper-cased, 1 to 6 of A-Z and 0-9.
void save_numbering(db::Session& s, const Actor& actor, const QString& receipt_prefix);
// "A4" or "A5"; also switches the running document frame once the write commits (see
// set_paper_handler).
void save_paper_format(db::Session& s, const Actor& actor, const QString& code);
// The document frame's paper switch. It lives in the documents library, which this one must not
// depend on, so the frame (or the start-up) hands it in; save_paper_format calls it with every
// accepted format after its commit. Without one, only the stored value changes.
void set_paper_handler(std::function<void(const QString&)> handler);

// ---- Payment modes ------------------------------------------------------------------------------

// Creates (no mode_id, or 0) or edits a payment mode. The code is upper-cased and keeps only A-Z,
// 0-9 and "_"; an empty Arabic label takes the French one.
models::ModePaiement save_payment_mode(db::Session& s, const Actor& actor, const QString& code,
                                       const QString& libelle_fr, const QString& libelle_ar,
                                       bool needs_reference, bool active = true,
                                       std::optional<std::int64_t> mode_id = std::nullopt);

// ---- Alerts -------------------------------------------------------------------------------------

// The delays (days before expiry, 1 to 730, "," or ";" between them) of an existing alert kind,
// stored largest first without repeats.
models::ParametreAlerte save_alert(db::Session& s, const Actor& actor, const QString& code,
                                   const QString& delays, bool active = true);
// The parents' absence threshold; 0 (alert off) for anything unreadable or negative.
int absence_threshold(db::Session& s);
void save_absence_threshold(db::Session& s, const Actor& actor, long long threshold);

// ---- Backups ------------------------------------------------------------------------------------

// Folder (empty for the default one; a given one must be absolute, "errors.backup_folder_relative",
// and outside the attachments folder, "errors.backup_folder_in_attachments" with `path`, and is
// created and tested for writing), hours
// between automatic backups (0 to 720, 0 = off) and copies kept (1 to 365). Demands
// "sauvegardes.creer".
void save_backup_settings(db::Session& s, const Actor& actor, const QString& folder, long long every_hours,
                          long long keep);

// ---- Feature switches ---------------------------------------------------------------------------

// The transport answer: yes, no, or nullopt while not answered.
std::optional<bool> transport_choice(db::Session& s);
bool transport_enabled(db::Session& s);
// One answer per salaried-staff category, in the order of STAFF_KEYS.
std::vector<std::pair<QString, std::optional<bool>>> staff_presence(db::Session& s);
void save_transport_choice(db::Session& s, const Actor& actor, bool enabled);
// Stores "1" or "0" for each category of STAFF_KEYS (missing ones as no); every given entry is
// recorded in the audit details.
void save_staff_presence(db::Session& s, const Actor& actor,
                         const std::vector<std::pair<QString, bool>>& presence);

// ---- Publisher information ----------------------------------------------------------------------

// Start-up correction: a stored former support number becomes SUPPORT_PHONE. No actor, no audit.
void migrate_support_phone(db::Session& s);
// The same with the lists given (the start-up passes the constants above).
void migrate_support_phone(db::Session& s, const std::vector<QString>& old_phones, const QString& current);
void save_editor_info(db::Session& s, const Actor& actor, const QString& name, const QString& phone);

}  // namespace darsova::services::settings
