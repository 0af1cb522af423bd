/*
 * Writes log entries to a size-limited file with numbered backups and routes Qt's messages into
 * it. Qt's messages pass through handle_message to log(), which the program may also call
 * directly; log() formats the entry and hands it to the installed RotatingFile. One mutex guards
 * the file, the handler state and the writing flag.
 */
#include "darsova/ui/log_file.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <cstdio>
#include <stdexcept>

#include "darsova/config.h"

namespace darsova::ui::log_file {

namespace {

#ifdef Q_OS_WIN
constexpr const char* NEWLINE = "\r\n";
#else
constexpr const char* NEWLINE = "\n";
#endif

// Recursive because a Qt warning raised while the file is written comes back into log() on the
// same thread, which already holds the lock.
QRecursiveMutex& mutex() {
    static QRecursiveMutex m;
    return m;
}

std::unique_ptr<RotatingFile>& current() {
    static std::unique_ptr<RotatingFile> file;
    return file;
}

// Kept only so that uninstall() can restore it; messages are not forwarded to it.
QtMessageHandler g_previous = nullptr;
bool g_handler_installed = false;
// Set while an entry is being written, so that a Qt warning raised by the file itself (a failed
// rename, say) does not write into the file it comes from.
bool g_writing = false;

// Qt's critical level becomes ERROR, and CRITICAL is left for fatal messages. Debug messages are
// dropped.
void handle_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    Level level;
    switch (type) {
        case QtDebugMsg:
            return;
        case QtInfoMsg:
            level = Level::Info;
            break;
        case QtWarningMsg:
            level = Level::Warning;
            break;
        case QtCriticalMsg:
            level = Level::Error;
            break;
        case QtFatalMsg:
        default:
            level = Level::Critical;
            break;
    }
    const QString logger = context.category ? QString::fromUtf8(context.category) : QStringLiteral("default");
    log(level, logger, message);
}

}  // namespace

QString level_name(Level level) {
    switch (level) {
        case Level::Info:
            return QStringLiteral("INFO");
        case Level::Warning:
            return QStringLiteral("WARNING");
        case Level::Error:
            return QStringLiteral("ERROR");
        case Level::Critical:
            break;
    }
    return QStringLiteral("CRITICAL");
}

QString format_entry(const QDateTime& at, Level level, const QString& logger, const QString& message) {
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz")) + u' ' + level_name(level) + u' ' + logger +
           QStringLiteral(": ") + message;
}

RotatingFile::RotatingFile(QString path, qint64 max_bytes, int backup_count)
    : path_(std::move(path)), max_bytes_(max_bytes), backup_count_(backup_count) {
    open();
}

void RotatingFile::open() {
    file_.setFileName(path_);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error("cannot open the log file " + path_.toStdString() + ": " +
                                 file_.errorString().toStdString());
}

// Shifts the backups from the highest number down, because QFile::rename does not overwrite an
// existing file. With three backups, .3 is removed, .2 becomes .3, .1 becomes .2 and the current
// file becomes .1.
void RotatingFile::rotate() {
    file_.close();
    const auto numbered = [this](int n) { return path_ + u'.' + QString::number(n); };
    if (backup_count_ > 0) {
        QFile::remove(numbered(backup_count_));
        for (int n = backup_count_ - 1; n >= 1; --n)
            if (QFileInfo::exists(numbered(n))) QFile::rename(numbered(n), numbered(n + 1));
        QFile::rename(path_, numbered(1));
    } else {
        QFile::remove(path_);
    }
    open();
}

void RotatingFile::write(const QString& entry) {
    QString text = entry;
#ifdef Q_OS_WIN
    // The file is opened without Qt's text mode, so line breaks inside an entry are converted
    // here.
    text.replace(QStringLiteral("\n"), QString::fromLatin1(NEWLINE));
#endif
    text += QString::fromLatin1(NEWLINE);
    const QByteArray bytes = text.toUtf8();
    const qint64 size = file_.size();
    // The size is counted in encoded bytes. With a limit of 100 and 90 bytes present, an entry of
    // 10 rotates first and one of 9 does not. An empty file is not rotated, so an entry larger
    // than the limit is still written whole.
    if (size > 0 && size + bytes.size() >= max_bytes_) rotate();
    file_.write(bytes);
    // Hands the entry to the system at once, so it is not left in the buffer if the process aborts
    // after a fatal message.
    file_.flush();
}

void setup_logging() {
    const QString path =
        QDir(config::data_dir()).filePath(QStringLiteral("logs/") + QString::fromLatin1(FILE_NAME));
    install(std::make_unique<RotatingFile>(path));
}

void install(std::unique_ptr<RotatingFile> file) {
    QMutexLocker lock(&mutex());
    current() = std::move(file);
    // Installing the handler twice would save handle_message as its own predecessor, and
    // uninstall() would then restore it; a second call therefore only replaces the file.
    if (!g_handler_installed) {
        g_previous = qInstallMessageHandler(handle_message);
        g_handler_installed = true;
    }
}

void uninstall() {
    QMutexLocker lock(&mutex());
    if (g_handler_installed) {
        qInstallMessageHandler(g_previous);
        g_previous = nullptr;
        g_handler_installed = false;
    }
    current().reset();
}

RotatingFile* installed() {
    QMutexLocker lock(&mutex());
    // The pointer is borrowed: the lock covers this read only, and the next install() or
    // uninstall() destroys the object.
    return current().get();
}

void log(Level level, const QString& logger, const QString& message) {
    const QString entry = format_entry(QDateTime::currentDateTime(), level, logger, message);
    QMutexLocker lock(&mutex());
    if (g_writing) return;
    // Before install() and after uninstall(), entries go to standard error in the local encoding.
    if (!current()) {
        std::fprintf(stderr, "%s\n", entry.toLocal8Bit().constData());
        return;
    }
    g_writing = true;
    current()->write(entry);
    g_writing = false;
}

}  // namespace darsova::ui::log_file
