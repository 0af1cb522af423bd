#include "darsova/reports/centre_logo.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryFile>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "darsova/config.h"
#include "darsova/database/attachment_files.h"
#include "darsova/foundation/disk_full.h"
#include "darsova/foundation/durable_write.h"
#include "darsova/reports/document_file.h"
#include "darsova/services/security/audit_journal.h"
#include "darsova/services/settings/settings.h"

namespace darsova::reports::centre_logo {

namespace settings = services::settings;
using darsova::BusinessError;

QString logo_path() {
    return QDir(config::data_dir())
        .filePath(QStringLiteral("attachments/centre/") + QString::fromUtf8(LOGO_FILE));
}

QString set_logo(db::Session& s, const services::Actor& actor, const QString& source) {
    actor.require(perm::PARAMETRES_GERER);
    const QString key = QString::fromUtf8(settings::LOGO_KEY);
    if (source.isEmpty()) {
        settings::store_setting(s, key, QString());
        services::security::audit(s, actor, QStringLiteral("LOGO"), QStringLiteral("PARAMETRES"), {},
                                  Json{{"logo", nullptr}});
        return {};
    }
    if (!QFileInfo::exists(source))
        throw BusinessError(QStringLiteral("errors.file_missing"), {{QStringLiteral("path"), source}});
    // Any image the image reader decodes: it is re-encoded below, so only pixels reach the file
    // that documents print.
    QImageReader reader(source);
    const QImage image = reader.read();
    if (image.isNull()) throw BusinessError(QStringLiteral("errors.logo_format"));
    const QString target = logo_path();
    const QString folder = QFileInfo(target).absolutePath();
    std::error_code made;
    std::filesystem::create_directories(folder.toStdU16String(), made);
    if (made) {
        if (is_disk_full(made.value())) throw DiskFull(folder);
        throw BusinessError(QStringLiteral("errors.logo_format"));
    }
    // Written beside the logo under a name of its own and moved over it only once the setting
    // commits: a refused or failed transaction leaves the previous logo as it was.
    auto staged = std::make_shared<QTemporaryFile>(folder + QStringLiteral("/.logo-XXXXXX.png"));
    if (!staged->open()) {
        if (is_disk_full(errno)) throw DiskFull(folder);  // the number of the creation that failed
        throw BusinessError(QStringLiteral("errors.logo_format"));
    }
    staged->close();
    {
        // Through a file that sees its writes fail: the encoder's "false" cannot tell a full disk
        // from a picture it could not encode.
        DocumentFile out(staged->fileName());
        const bool encoded = image.save(&out, "PNG");
        out.finish();
        if (!encoded) throw BusinessError(QStringLiteral("errors.logo_format"));
    }
    s.on_end([staged, target](bool committed) {
        if (!committed) return;  // the temporary file removes itself
        std::error_code failed;
        std::filesystem::rename(staged->fileName().toStdString(), target.toStdString(), failed);
        if (failed) throw std::runtime_error("the new logo could not be put in place: " + failed.message());
        staged->setAutoRemove(false);
        sync_folder(QFileInfo(target).absolutePath());  // the move, as well as the file, on the disk
    });
    // Relative to the attachments folder: a restored database finds the logo in its own folder.
    settings::store_setting(s, key, db::stored_attachment_path(target));
    services::security::audit(s, actor, QStringLiteral("LOGO"), QStringLiteral("PARAMETRES"), {},
                              Json{{"logo", LOGO_FILE}});
    return target;
}

}  // namespace darsova::reports::centre_logo
