/*
 * Holds the key/value store kept in PARAMETRES and the checked changes built on it, along with the
 * payment modes and alert delays that have tables of their own. A typical save checks the actor's
 * permission, normalises and validates the input, writes, then audits in the same session.
 * store_setting returns the former value, which the audit records carry as "avant". Readers go
 * through get and settle on a default when the stored text is missing or not understood. The paper
 * handler is the one changeable state that lives outside the database.
 */
#include "darsova/services/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <set>

#include "darsova/database/attachment_files.h"
#include "darsova/database/models/admin.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/settings/currency_lock.h"

namespace darsova::services::settings {

using common::require_text;
using models::ModePaiement;
using models::Parametre;
using models::ParametreAlerte;
using security::audit;

namespace {

const QString SETTINGS = QStringLiteral("PARAMETRES");
const QString MANAGE_SETTINGS = perm::PARAMETRES_GERER;

BusinessError error(const char* key) {
    return BusinessError(QString::fromUtf8(key));
}

QString key(const char* k) {
    return QString::fromUtf8(k);
}

// The path with every link resolved, also for a folder not made yet: its nearest existing parent
// resolved, the rest as written.
QString real_path(const QString& path) {
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    // Peels off missing folders from the end. If /data/link points to /srv and nothing lies below
    // it, /data/link/new/day leaves "new/day" in rest, stops at /data/link and gives /srv/new/day.
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        // A root is its own parent: without this test a path whose root does not exist would loop
        // for ever.
        if (parent == existing) break;
        rest = QFileInfo(existing).fileName() + (rest.isEmpty() ? QString() : u'/' + rest);
        existing = parent;
    }
    // canonicalFilePath is empty for a path that does not exist, as when the loop stopped at a
    // missing root; the plain path is kept then.
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    const QString base = canonical.isEmpty() ? existing : canonical;
    return rest.isEmpty() ? base : QDir::cleanPath(base + u'/' + rest);
}

// Archives kept among the attachments would each be archived again by the next backup.
bool inside_attachments(const QString& folder) {
    const QString root = real_path(db::attachments_root());
    const QString target = real_path(folder);
    // The added slash keeps a sibling apart: with the root /data/files, the folder /data/files2 is
    // not inside it.
    return target == root || target.startsWith(root + u'/');
}

// A whole decimal number with an optional sign and blanks around it.
std::optional<long long> whole_number(const QString& text) {
    static const QRegularExpression form(QStringLiteral(R"(\A[+-]?[0-9]+\z)"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const long long n = t.toLongLong(&ok);
    // The text has already matched the form, so only overflow can fail here. The extreme value
    // lets callers apply their usual range tests instead of taking a huge number for bad text.
    if (!ok) return t.startsWith(u'-') ? LLONG_MIN : LLONG_MAX;  // beyond range: keep the sign
    return n;
}

// Three-state switch reading: nullopt for an empty value, yes only for "1".
std::optional<bool> answer(const QString& stored) {
    if (stored.isEmpty()) return std::nullopt;
    return stored == QLatin1String("1");
}

// A static inside the function is built on first use and starts empty, so it must be tested before
// it is called.
std::function<void(const QString&)>& paper_handler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

}  // namespace

// ---- Store --------------------------------------------------------------------------------------

QString get(db::Session& s, const QString& key, const QString& def) {
    // A row whose value is NULL counts as missing, but a stored empty text is returned as it is
    // and not replaced by def.
    auto row = db::select_one<Parametre>(s, "WHERE cle = ?", key);
    if (row && row->valeur) return *row->valeur;
    return def;
}

// Inserts or updates, and returns the value held before: nullopt for a new row and also for a row
// that held NULL. It checks no permission and writes no audit record; both are left to the caller.
std::optional<QString> store_setting(db::Session& s, const QString& key, const QString& value) {
    auto row = db::select_one<Parametre>(s, "WHERE cle = ?", key);
    if (!row) {
        Parametre p;
        p.cle = key;
        p.valeur = value;
        db::insert(s, p);
        return std::nullopt;
    }
    std::optional<QString> old = row->valeur;
    row->valeur = value;
    db::update(s, *row);
    return old;
}

// In ASCII "/" comes right after ".", so the range from "centre." up to but not including
// "centre/" holds just the keys that begin with "centre.". The part before the first dot is
// dropped: "centre.nom" is returned as "nom". A NULL value becomes an empty text.
std::map<QString, QString> centre_settings(db::Session& s) {
    std::map<QString, QString> info;
    // A range rather than LIKE, which would take "CENTRE.nom" too: the keys compared as stored.
    s.each("SELECT cle, valeur FROM \"PARAMETRES\" WHERE cle >= 'centre.' AND cle < 'centre/'",
           [&](const db::Statement& row) {
               const QString key = row.column_text(0);
               info[key.mid(key.indexOf(u'.') + 1)] = row.is_null(1) ? QString() : row.column_text(1);
           });
    return info;
}

std::map<QString, QString> centre_info(db::Session& s) {
    const auto stored = centre_settings(s);
    const auto value = [&](const QString& field) {
        const auto it = stored.find(field);
        return it == stored.end() ? QString() : it->second;
    };
    // Each field of CENTRE_KEYS gets an entry, empty when nothing is stored, so callers need not
    // test for its presence.
    std::map<QString, QString> out;
    for (const char* field : CENTRE_KEYS) out[key(field)] = value(key(field));
    const QString logo = key(LOGO_KEY);
    // Cut after the first dot as centre_settings does, so that the lookup uses the same form of
    // key.
    out[QStringLiteral("logo")] = value(logo.mid(logo.indexOf(u'.') + 1));
    return out;
}

// Whatever is stored, the answer is A4 or A5: an empty or unknown value reads as A4.
QString paper_format(db::Session& s) {
    const QString value = get(s, key(PAPER_KEY), QStringLiteral("A4"));
    if (value == QLatin1String("A5")) return value;
    return QStringLiteral("A4");
}

// ---- Centre identity ----------------------------------------------------------------------------

void save_centre_info(db::Session& s, const Actor& actor, const std::map<QString, QString>& data) {
    static const QRegularExpression email_form(QStringLiteral(R"(\A[^@\s]+@[^@\s]+\.[^@\s]+\z)"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    actor.require(MANAGE_SETTINGS);
    // Values are gathered in the order of CENTRE_KEYS. A field absent from data becomes empty and
    // is stored so: a partial map clears what it leaves out.
    std::vector<QString> values;
    for (const char* field : CENTRE_KEYS) {
        const auto it = data.find(key(field));
        values.push_back(it == data.end() ? QString() : it->second.trimmed());
    }
    // Positions 0 and 4 are checked as the name and the e-mail, so reordering CENTRE_KEYS would
    // apply these checks to other fields.
    require_text(values[0], QStringLiteral("nom"));
    const QString& email = values[4];
    if (!email.isEmpty() && !email_form.match(email).hasMatch()) throw error("errors.invalid_email");

    // The input checks end before this point, so a refused form has written nothing. Only fields
    // that differ enter the record, which is written even when none does.
    Json changes = Json::object();
    for (std::size_t i = 0; i < CENTRE_KEYS.size(); ++i) {
        const auto previous = store_setting(s, QStringLiteral("centre.") + key(CENTRE_KEYS[i]), values[i]);
        // A key without a row had no value, which differs even from the empty text.
        if (previous != values[i]) changes[CENTRE_KEYS[i]] = Json{{"avant", previous}, {"apres", values[i]}};
    }
    audit(s, actor, QStringLiteral("PARAMETRES_CENTRE"), SETTINGS, {}, changes);
}

// ---- Language, receipt numbering, paper format --------------------------------------------------

void set_language(db::Session& s, const Actor& actor, const QString& lang) {
    if (!i18n::is_supported(lang)) throw error("errors.invalid_status");
    const auto previous = store_setting(s, key(LANGUAGE_KEY), lang);
    audit(s, actor, QStringLiteral("LANGUE"), SETTINGS, {}, Json{{"avant", previous}, {"apres", lang}});
}

void save_numbering(db::Session& s, const Actor& actor, const QString& receipt_prefix) {
    static const QRegularExpression form(QStringLiteral(R"(\A[A-Z0-9]{1,6}\z)"));
    actor.require(MANAGE_SETTINGS);
    // Upper case is applied before the form is tested: "rec1" is accepted and stored as "REC1",
    // while "rec-1" is refused for its dash.
    const QString prefix = require_text(receipt_prefix, QStringLiteral("prefixe")).toUpper();
    if (!form.match(prefix).hasMatch()) throw error("errors.receipt_prefix");
    const auto previous = store_setting(s, key(RECEIPT_PREFIX_KEY), prefix);
    audit(s, actor, QStringLiteral("NUMEROTATION"), SETTINGS, {},
          Json{{"avant", previous}, {"apres", prefix}});
}

void save_paper_format(db::Session& s, const Actor& actor, const QString& code) {
    actor.require(MANAGE_SETTINGS);
    if (code != QLatin1String("A4") && code != QLatin1String("A5")) throw error("errors.invalid_status");
    const auto previous = store_setting(s, key(PAPER_KEY), code);
    // Saving the same format again leaves no audit record, but the handler below is still called
    // after the commit.
    if (previous != code)
        audit(s, actor, QStringLiteral("PARAMETRES"), SETTINGS, {},
              Json{{"format_impression", Json{{"avant", previous}, {"apres", code}}}});
    // Documents change format once the format is stored, never for a write rolled back.
    s.on_end([code](bool committed) {
        // The code is captured by value, since the caller's string may be gone when the session
        // ends. The handler is looked up at that moment, so one replaced in the meantime is not
        // called.
        if (committed && paper_handler()) paper_handler()(code);
    });
}

// Replaces the handler set before; an empty function turns the notification off.
void set_paper_handler(std::function<void(const QString&)> handler) {
    paper_handler() = std::move(handler);
}

// ---- Payment modes ------------------------------------------------------------------------------

ModePaiement save_payment_mode(db::Session& s, const Actor& actor, const QString& code,
                               const QString& libelle_fr, const QString& libelle_ar, bool needs_reference,
                               bool active, std::optional<std::int64_t> mode_id) {
    static const QRegularExpression outside(QStringLiteral("[^A-Z0-9_]"));
    actor.require(MANAGE_SETTINGS);
    // Upper case must come first, or the removal would drop the lower-case letters: "carte 2"
    // becomes "CARTE2".
    const QString normalised = require_text(code, QStringLiteral("code")).toUpper().remove(outside);
    // A code made only of other characters would be stored empty: refuse it as missing.
    if (normalised.isEmpty()) require_text(normalised, QStringLiteral("code"));
    // The normalised code is what is compared, so "carte 2" and "CARTE2" collide. Editing mode 3
    // under its own code finds holder 3 and passes; creating a mode with that code is refused as a
    // duplicate.
    const auto holder = s.scalar<long long>("SELECT id FROM MODES_PAIEMENT WHERE code = ?", normalised);
    // An id of 0 means a new mode, just like no id.
    const bool editing = mode_id && *mode_id != 0;
    if (holder && (!editing || *holder != *mode_id))
        throw BusinessError(QStringLiteral("errors.duplicate"), {{QStringLiteral("value"), normalised}});

    ModePaiement mode;
    if (editing) {
        // Loaded first so that the update below applies to the existing row and its id.
        mode = db::get<ModePaiement>(s, *mode_id);
    }
    const QString fr = require_text(libelle_fr, QStringLiteral("libelle_fr"));
    const QString ar_trimmed = libelle_ar.trimmed();
    // A blank Arabic label takes the French text passed in, so the mode is not left without one.
    const QString ar = ar_trimmed.isEmpty() ? libelle_fr : ar_trimmed;

    mode.code = normalised;
    mode.libelle_fr = fr;
    mode.libelle_ar = ar;
    mode.exige_reference = needs_reference;
    mode.actif = active;
    if (editing)
        db::update(s, mode);
    else
        db::insert(s, mode);
    audit(s, actor, QStringLiteral("MODE_PAIEMENT"), QStringLiteral("MODES_PAIEMENT"), mode.id,
          Json{{"code", mode.code}, {"actif", mode.actif}});
    return mode;
}

// ---- Alerts -------------------------------------------------------------------------------------

ParametreAlerte save_alert(db::Session& s, const Actor& actor, const QString& code, const QString& delays,
                           bool active) {
    actor.require(MANAGE_SETTINGS);
    // The set drops duplicates and sorts from largest to smallest: "7; 30, 15, 30" is stored as
    // "30,15,7".
    std::set<long long, std::greater<>> days;
    for (const QString& item : QString(delays).replace(u';', u',').split(u',')) {
        // Blank items are skipped, so a doubled or trailing separator does no harm.
        if (item.trimmed().isEmpty()) continue;
        const auto n = whole_number(item);
        if (!n) throw error("errors.alert_delays");
        days.insert(*n);
    }
    // With the descending order, rbegin is the smallest delay and begin the largest, so two tests
    // cover them all: each must lie from 1 to 730. Emptiness is tested first because an empty set
    // has neither. A number too long for a long long arrives here as an extreme value and is
    // refused too.
    if (days.empty() || *days.rbegin() < 1 || *days.begin() > 730) throw error("errors.alert_delays");

    auto row = db::select_one<ParametreAlerte>(s, "WHERE code = ?", code);
    // Alert kinds are only edited here: an unknown code is an error, not a new row.
    if (!row) throw NotFound(QStringLiteral("PARAMETRES_ALERTES"), code);
    const QString previous = row->delais_jours;
    QStringList joined;
    for (const long long d : days) joined << QString::number(d);
    row->delais_jours = joined.join(u',');
    row->actif = active;
    db::update(s, *row);
    audit(s, actor, QStringLiteral("ALERTE"), QStringLiteral("PARAMETRES_ALERTES"), row->id,
          Json{{"avant", previous}, {"apres", row->delais_jours}, {"actif", active}});
    return *row;
}

// Unreadable or negative text gives 0, for which reads::parent_alerts lists nobody. A larger
// number than an int can hold is capped before the cast, which would otherwise change its value.
int absence_threshold(db::Session& s) {
    const QString stored = get(s, key(ABSENCE_THRESHOLD_KEY), QStringLiteral("0"));
    const auto n = whole_number(stored);
    if (!n || *n < 0) return 0;
    return static_cast<int>(std::min<long long>(*n, INT_MAX));
}

void save_absence_threshold(db::Session& s, const Actor& actor, long long threshold) {
    actor.require(MANAGE_SETTINGS);
    // 0 is accepted and switches the parents' alerts off.
    if (threshold < 0 || threshold > 500) throw error("errors.absence_threshold");
    const auto previous = store_setting(s, key(ABSENCE_THRESHOLD_KEY), QString::number(threshold));
    audit(s, actor, QStringLiteral("ALERTE_ABSENCES"), SETTINGS, {},
          Json{{"avant", previous}, {"apres", threshold}});
}

// ---- Backups ------------------------------------------------------------------------------------

void save_backup_settings(db::Session& s, const Actor& actor, const QString& folder, long long every_hours,
                          long long keep) {
    // Backups have a permission of their own, unlike the other settings saved here.
    actor.require(perm::SAUVEGARDES_CREER);
    // An empty folder skips these checks and is stored as empty.
    if (!folder.isEmpty()) {
        const auto unwritable = [&] {
            return BusinessError(QStringLiteral("errors.backup_folder_unwritable"),
                                 {{QStringLiteral("path"), folder}});
        };
        // A relative folder would depend on the working directory of the moment; nothing is made.
        if (QDir::isRelativePath(folder))
            throw BusinessError(QStringLiteral("errors.backup_folder_relative"),
                                {{QStringLiteral("path"), folder}});
        // Tested before mkpath, so that a refused folder is not created; real_path copes with one
        // that does not exist yet and sees through links.
        if (inside_attachments(folder))
            throw BusinessError(QStringLiteral("errors.backup_folder_in_attachments"),
                                {{QStringLiteral("path"), folder}});
        if (!QDir().mkpath(folder)) throw unwritable();
        // An existing folder may still refuse files, so a small one is really written and then
        // removed.
        QFile probe(QDir(folder).filePath(QStringLiteral(".dv_write_test")));
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw unwritable();
        const QByteArray ok = QByteArrayLiteral("ok");
        // The write may only reach QFile's buffer; flush passes it on to the system, where a
        // failure can show.
        const bool written = probe.write(ok) == ok.size() && probe.flush();
        probe.close();
        // remove stands first in the condition so that the probe is deleted even when the write
        // failed.
        if (!probe.remove() || !written) throw unwritable();
    }
    // Hours go from 0 to 720 and kept backups from 1 to 365. A refusal here still comes before any
    // setting is stored.
    if (every_hours < 0 || every_hours > 720 || keep < 1 || keep > 365) throw error("errors.backup_settings");
    store_setting(s, key(BACKUP_FOLDER_KEY), folder);
    store_setting(s, key(BACKUP_HOURS_KEY), QString::number(every_hours));
    store_setting(s, key(BACKUP_KEEP_KEY), QString::number(keep));
    audit(s, actor, QStringLiteral("PARAMETRES_SAUVEGARDE"), SETTINGS, {},
          Json{{"dossier", folder}, {"frequence_heures", every_hours}, {"conserver", keep}});
}

// ---- Feature switches ---------------------------------------------------------------------------

std::optional<bool> transport_choice(db::Session& s) {
    return answer(get(s, key(TRANSPORT_KEY)));
}

bool transport_enabled(db::Session& s) {
    // An empty optional does not equal true, so a question never answered counts as off.
    return transport_choice(s) == true;
}

std::vector<std::pair<QString, std::optional<bool>>> staff_presence(db::Session& s) {
    std::vector<std::pair<QString, std::optional<bool>>> out;
    // The answers keep the order of STAFF_KEYS, and an unanswered category stays nullopt, distinct
    // from a no.
    for (const auto& sk : STAFF_KEYS) out.emplace_back(key(sk.category), answer(get(s, key(sk.key))));
    return out;
}

void save_transport_choice(db::Session& s, const Actor& actor, bool enabled) {
    actor.require(MANAGE_SETTINGS);
    const auto previous =
        store_setting(s, key(TRANSPORT_KEY), enabled ? QStringLiteral("1") : QStringLiteral("0"));
    audit(s, actor, QStringLiteral("PARAMETRES_TRANSPORT"), SETTINGS, {},
          Json{{"avant", previous}, {"apres", enabled}});
}

void save_staff_presence(db::Session& s, const Actor& actor,
                         const std::vector<std::pair<QString, bool>>& presence) {
    actor.require(MANAGE_SETTINGS);
    for (const auto& sk : STAFF_KEYS) {
        // A category absent from the list is stored as "0", so callers must pass every one they
        // want on. If one is repeated, its last entry wins.
        bool yes = false;
        for (const auto& [category, value] : presence)
            if (category == key(sk.category)) yes = value;
        store_setting(s, key(sk.key), yes ? QStringLiteral("1") : QStringLiteral("0"));
    }
    Json details = Json::object();
    for (const auto& [category, value] : presence) details[category.toStdString()] = value;
    audit(s, actor, QStringLiteral("PARAMETRES_PERSONNEL"), SETTINGS, {}, details);
}

// ---- Publisher information ----------------------------------------------------------------------

void migrate_support_phone(db::Session& s) {
    std::vector<QString> old;
    for (const char* p : OLD_SUPPORT_PHONES) old.push_back(key(p));
    migrate_support_phone(s, old, key(SUPPORT_PHONE));
}

void migrate_support_phone(db::Session& s, const std::vector<QString>& old_phones, const QString& current) {
    const QString stored = get(s, key(EDITOR_PHONE_KEY));
    // Only a number equal to one of the old ones is replaced, so any other stored number survives,
    // and a repeated run finds nothing to do once the current number is in place.
    if (std::find(old_phones.begin(), old_phones.end(), stored) != old_phones.end())
        store_setting(s, key(EDITOR_PHONE_KEY), current);
}

void save_editor_info(db::Session& s, const Actor& actor, const QString& name, const QString& phone) {
    static const QRegularExpression phone_form(QStringLiteral(R"(\A[0-9+ ]{6,20}\z)"));
    actor.require(MANAGE_SETTINGS);
    // Trimmed before the checks, so that outer blanks neither count towards the 6 to 20 characters
    // of a phone nor get stored. The phone may be empty, the name may not.
    const QString n = name.trimmed();
    const QString p = phone.trimmed();
    require_text(n, QStringLiteral("nom"));
    if (!p.isEmpty() && !phone_form.match(p).hasMatch()) throw error("errors.invalid_phone");
    // Both values are written before the single audit record, whose arrays hold the name first,
    // then the phone.
    const auto previous_name = store_setting(s, key(EDITOR_NAME_KEY), n);
    const auto previous_phone = store_setting(s, key(EDITOR_PHONE_KEY), p);
    audit(s, actor, QStringLiteral("PARAMETRES_EDITEUR"), SETTINGS, {},
          Json{{"avant", Json::array({Json(previous_name), Json(previous_phone)})},
               {"apres", Json::array({Json(n), Json(p)})}});
}

// Creates the administrator, stores the first choices and returns the actor for that account. The
// user comes first, with a null actor passed to create_user, because the actor is only built at
// the end.
Actor first_setup(db::Session& s, const FirstSetup& setup) {
    models::Utilisateur user = security::create_user(s, nullptr, setup.full_name, setup.username,
                                                     setup.password, QStringLiteral("ADMIN"));
    // create_user is not given the language, so it is set on the returned row and saved by a
    // separate update.
    user.langue = setup.language;
    db::update(s, user);
    // Goes straight to store_setting, since save_centre_info needs an actor holding the settings
    // permission.
    store_setting(s, QStringLiteral("centre.nom"), setup.centre.trimmed());
    store_setting(s, QString::fromLatin1(LANGUAGE_KEY), setup.language);
    set_first_currency(s, setup.currency);
    // The account is read again by its id, so the actor is built from the row as stored, language
    // included.
    return security::actor_from_user(s, db::get<models::Utilisateur>(s, user.id));
}

}  // namespace darsova::services::settings
