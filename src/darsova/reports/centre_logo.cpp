#include "darsova/reports/centre_logo.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "darsova/config.h"
#include "darsova/database/attachment_files.h"
#include "darsova/services/audit_service.h"
#include "darsova/services/settings_service.h"

namespace darsova::reports::centre_logo {

namespace settings = services::settings_service;
using darsova::BusinessError;

QString logo_path() {
    return QDir(config::data_dir())
        .filePath(QStringLiteral("attachments/centre/") + QString::fromUtf8(LOGO_FILE));
}

QString set_logo(db::Session& s, const services::Actor& actor, const QString& source) {
    actor.require(QStringLiteral("parametres.gerer"));
    const QString key = QString::fromUtf8(settings::LOGO_KEY);
    if (source.isEmpty()) {
        settings::store_setting(s, key, QString());
        services::audit_service::audit(s, actor, QStringLiteral("LOGO"), QStringLiteral("PARAMETRES"), {},
                                       Json{{"logo", nullptr}});
        return {};
    }
    if (!QFileInfo::exists(source))
        throw BusinessError(QStringLiteral("errors.file_missing"), {{QStringLiteral("path"), source}});
    // PNG only, judged by the first bytes: a name ending in ".png" proves nothing, and every other
    // format the image library reads is one more decoder fed with a file from anywhere.
    if (db::document_kind(source) != db::DocumentKind::Png)
        throw BusinessError(QStringLiteral("errors.logo_format"));
    const QImage image(source, "PNG");  // null for a PNG the library cannot decode
    if (image.isNull()) throw BusinessError(QStringLiteral("errors.logo_format"));
    const QString target = logo_path();
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !image.save(target, "PNG"))
        throw BusinessError(QStringLiteral("errors.logo_format"));
    settings::store_setting(s, key, target);
    services::audit_service::audit(s, actor, QStringLiteral("LOGO"), QStringLiteral("PARAMETRES"), {},
                                   Json{{"logo", LOGO_FILE}});
    return target;
}

}  // namespace darsova::reports::centre_logo
