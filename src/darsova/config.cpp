#include "darsova/config.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

namespace darsova::config {
namespace {

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

QString executable_dir() {
    // /proc/self/exe names the running executable without needing a Qt application object.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).absolutePath();
}

// The working directory the program started in, taken while the program loads: a relative
// DARSOVA_DATA_DIR names a folder below it, whatever the working directory becomes later.
const QString& start_dir() {
    static const QString dir = QDir::currentPath();
    return dir;
}
[[maybe_unused]] const bool kStartDirTaken = !start_dir().isNull();

void make_dir(const QString& path) {
    QFileInfo info(path);
    if (info.isDir()) return;
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
        throw std::runtime_error("cannot create folder: " + path.toStdString());
}

}  // namespace

QString resource_dir() {
    const QString dir = executable_dir();
    const QString beside = QDir(dir).filePath(QStringLiteral("darsova"));
    if (QFileInfo(beside).isDir()) return beside;
    return QDir::cleanPath(QDir(dir).filePath(QStringLiteral("../darsova")));
}

QString local_app_data() {
    const QString local = env("LOCALAPPDATA");
    if (!local.isEmpty()) return local;
    const QString xdg = env("XDG_DATA_HOME");
    if (!xdg.isEmpty()) return xdg;
    return QDir(QDir::homePath()).filePath(QStringLiteral(".local/share"));
}

QString data_dir() {
    QString dir = env("DARSOVA_DATA_DIR");
    if (dir.isEmpty()) dir = QDir(local_app_data()).filePath(QString::fromUtf8(APP_NAME));
    // Absolute, so that every path built from it (attachments named inside a backup among them)
    // is the same whatever the working directory.
    dir = QDir::cleanPath(QDir(start_dir()).absoluteFilePath(dir));
    make_dir(dir);
    for (const char* sub : SUBFOLDERS) make_dir(QDir(dir).filePath(QString::fromUtf8(sub)));
    return dir;
}

QString database_path() {
    return QDir(data_dir()).filePath(QStringLiteral("darsova.db"));
}

QString database_url() {
    QString path = database_path();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStringLiteral("sqlite:///") + path;
}

QString path_from_url(const QString& url) {
    static const QString prefix = QStringLiteral("sqlite:///");
    if (url.startsWith(prefix)) return url.mid(prefix.size());
    return url;
}

}  // namespace darsova::config
