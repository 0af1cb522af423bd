/*
 * Keeps the display currency in two settings, the code and a lock flag, and mirrors the code into
 * i18n::currency, which holds the active one. Both writers store the flag with the code, so after
 * either of them save_currency refuses any further change, as it does once a money table has a
 * row.
 */
#include "darsova/services/settings/currency_lock.h"

#include "darsova/database/setting_keys.h"
#include "darsova/foundation/errors.h"
#include "darsova/i18n/currency.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/settings/settings.h"

namespace darsova::services::settings {

bool has_financial_data(db::Session& s) {
    // Cancelled rows count too: any recorded movement of money freezes the currency.
    for (const char* table : {"PAIEMENTS", "ECHEANCES", "DEPENSES", "REGLEMENTS_ENSEIGNANTS",
                              "REGLEMENTS_CHAUFFEURS", "REGLEMENTS_PERSONNEL"}) {
        // A table name cannot be bound as a parameter, hence the concatenation of these fixed
        // names. One row is enough to answer, so nothing is counted.
        if (s.scalar<long long>(std::string("SELECT 1 FROM \"") + table + "\" LIMIT 1")) return true;
    }
    return false;
}

bool currency_locked(db::Session& s) {
    // The flag is tested first, which spares the table reads once it is set.
    if (get(s, QString::fromLatin1(CURRENCY_LOCK_KEY), {}) == QLatin1String("1")) return true;
    return has_financial_data(s);
}

void set_first_currency(db::Session& s, const QString& code) {
    const QString chosen =
        i18n::currency::is_registered(code) ? code : QString::fromLatin1(i18n::currency::DEFAULT);
    store_setting(s, QString::fromLatin1(CURRENCY_KEY), chosen);
    store_setting(s, QString::fromLatin1(CURRENCY_LOCK_KEY), QStringLiteral("1"));
    i18n::currency::set_active_code(chosen);
}

QString load_currency(db::Session& s) {
    QString code = get(s, QString::fromLatin1(CURRENCY_KEY), QString::fromLatin1(i18n::currency::DEFAULT));
    // get gives the default only for a missing or NULL value; a stored empty text needs this
    // second test.
    if (code.isEmpty()) code = QString::fromLatin1(i18n::currency::DEFAULT);
    i18n::currency::set_active_code(code);
    return i18n::currency::active_code();
}

void save_currency(db::Session& s, const Actor& actor, const QString& code) {
    actor.require(perm::PARAMETRES_GERER);
    if (!i18n::currency::is_registered(code)) throw BusinessError(QStringLiteral("errors.invalid_status"));
    if (currency_locked(s)) throw BusinessError(QStringLiteral("errors.currency_locked"));
    // Must come before the write, or the old code would be lost to the audit. Saving the same code
    // is still recorded, as CONFIRMATION, because it sets the lock.
    const QString previous = load_currency(s);
    store_setting(s, QString::fromLatin1(CURRENCY_KEY), code);
    store_setting(s, QString::fromLatin1(CURRENCY_LOCK_KEY), QStringLiteral("1"));
    security::audit(s, actor,
                    previous != code ? QStringLiteral("MODIFICATION") : QStringLiteral("CONFIRMATION"),
                    QStringLiteral("PARAMETRES"), {}, Json{{"devise_avant", previous}, {"devise", code}});
    i18n::currency::set_active_code(code);
}

}  // namespace darsova::services::settings
