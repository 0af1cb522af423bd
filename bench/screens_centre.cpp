// Prepares a copy of a generated centre for scripts/screens.sh:
//   darsova_screens_centre --from GENERATED --out FOLDER --language fr|ar
// FOLDER (created; it must not hold a database yet) becomes a data folder holding a copy of
// GENERATED/darsova.db brought to the newest schema, with the centre's questions answered as a
// centre with school transport and every category of salaried staff answers them, and the
// language saved, both by the generated administrator. The generated centre stays as it was.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "darsova/config.h"
#include "darsova/database/bootstrap.h"
#include "darsova/database/engine.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/settings/settings.h"
#include "darsova/services/staff/staff.h"
#include "large_centre.h"

namespace {

namespace settings = darsova::services::settings;

int usage() {
    std::fprintf(stderr, "usage: darsova_screens_centre --from GENERATED --out FOLDER --language fr|ar\n");
    return 2;
}

void prepare(const QString& from, const QString& out, const QString& language) {
    const QString source = QDir(from).filePath(QStringLiteral("darsova.db"));
    if (!QFileInfo::exists(source)) throw std::runtime_error("no database in " + from.toStdString());
    const QString folder = QFileInfo(out).absoluteFilePath();
    const QString target = QDir(folder).filePath(QStringLiteral("darsova.db"));
    if (!QDir().mkpath(folder)) throw std::runtime_error("cannot create " + folder.toStdString());
    if (QFileInfo::exists(target))
        throw std::runtime_error("a database already exists in " + folder.toStdString());
    if (!QFile::copy(source, target)) throw std::runtime_error("cannot copy " + source.toStdString());
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);

    qputenv("DARSOVA_DATA_DIR", folder.toUtf8());
    darsova::db::bootstrap(darsova::config::database_url());
    const auto actor =
        darsova::services::security::authenticate(QString::fromLatin1(darsova::bench::ADMIN_USERNAME),
                                                  QString::fromLatin1(darsova::bench::ADMIN_PASSWORD));
    darsova::db::session_scope(darsova::db::Write, [&](darsova::db::Session& s) {
        settings::save_transport_choice(s, actor, true);
        std::vector<std::pair<QString, bool>> presence;
        for (const char* code : darsova::services::staff::STAFF_CATEGORIES)
            presence.emplace_back(QString::fromLatin1(code), true);
        settings::save_staff_presence(s, actor, presence);
        settings::set_language(s, actor, language);
    });
    darsova::db::get_engine().dispose();
}

}  // namespace

int main(int argc, char** argv) {
    QString from, out, language = QStringLiteral("fr");
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (arg == "--from")
            from = value;
        else if (arg == "--out")
            out = value;
        else if (arg == "--language")
            language = value;
        else
            return usage();
    }
    if (argc % 2 == 0 || from.isEmpty() || out.isEmpty()) return usage();
    try {
        prepare(from, out, language);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "darsova_screens_centre: %s\n", e.what());
        return 1;
    }
    return 0;
}
