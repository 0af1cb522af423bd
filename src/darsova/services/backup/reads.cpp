#include "darsova/services/backup/reads.h"

#include <QFileInfo>

#include "darsova/foundation/date_text.h"
#include "darsova/foundation/errors.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/backup/backups.h"
#include "darsova/services/settings/settings.h"

namespace darsova::services::backup::reads {

namespace {

// A kind is shown through its key: the prefix followed by the code.
const QString kKindKey = QStringLiteral("settings.backup_");

long long stored_number(db::Session& s, const char* key, const char* def, long long when_empty) {
    const QString text = settings::get(s, QString::fromUtf8(key), QString::fromUtf8(def)).trimmed();
    if (text.isEmpty()) return when_empty;
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    if (!ok) throw BusinessError(QStringLiteral("errors.backup_settings"));
    return value;
}

}  // namespace

QString size_text(std::int64_t bytes) {
    std::int64_t kib = bytes / 1024;
    const std::int64_t rest = bytes % 1024;
    if (rest > 512 || (rest == 512 && kib % 2 == 1)) ++kib;
    QString digits = QString::number(kib);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(' '));
    // In Arabic the unit is Arabic and the number is kept left to right as one piece: in a
    // right-to-left line its groups would otherwise read in reverse ("810 21").
    return i18n::ltr(digits) + u' ' + i18n::tr("settings.backup_size_unit");
}

BackupSettings backup_settings(db::Session& s) {
    using namespace settings;
    BackupSettings out;
    out.folder = get(s, QString::fromUtf8(BACKUP_FOLDER_KEY));
    out.every_hours = stored_number(s, BACKUP_HOURS_KEY, "24", 0);
    out.keep = stored_number(s, BACKUP_KEEP_KEY, "30", 30);
    const QString yes = i18n::tr("common.yes"), no = i18n::tr("common.no");
    for (const auto& b : backup::list_backups(s)) {
        out.history.push_back(HistoryRow{b.id, datetime_text(b.horodatage), i18n::tr(kKindKey + b.type),
                                         QFileInfo(b.chemin).fileName(), size_text(b.taille_octets),
                                         b.integrite_ok ? yes : no});
    }
    return out;
}

}  // namespace darsova::services::backup::reads
