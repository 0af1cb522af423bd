#pragma once
// The program's technical log: one rotating text file, logs/darsova.log in the data folder, that
// receives every Qt message of level info and above from any logging category (so the components'
// own information entries land there too) and the entries the program writes itself. Failures are
// logged; ordinary activity goes to the audit journal, not here.
//
// Line format: "2024-03-05 14:07:09,042 ERROR darsova: message", the message followed by its trace
// on further lines when it carries one. Qt's message types map to the level names as follows:
// info -> INFO, warning -> WARNING, critical -> ERROR, fatal -> CRITICAL; debug messages are
// dropped. A CRITICAL entry that must not end the process is written with log().
#include <QDateTime>
#include <QFile>
#include <QString>
#include <memory>

namespace darsova::ui::log_file {

inline constexpr const char* FILE_NAME = "darsova.log";
inline constexpr qint64 MAX_BYTES = 2'000'000;
inline constexpr int BACKUP_COUNT = 5;

enum class Level { Info, Warning, Error, Critical };

// "INFO", "WARNING", "ERROR" or "CRITICAL".
QString level_name(Level level);

// One entry without its final line break: local time stamp with milliseconds, level, logger name
// and a colon, message.
QString format_entry(const QDateTime& at, Level level, const QString& logger, const QString& message);

// A UTF-8 text file opened for appending that, before an entry would make it reach max_bytes,
// moves to path.1 (path.1 to path.2 and so on, the oldest beyond backup_count deleted) and starts
// afresh. An empty file is never rotated, so an entry longer than the limit is still written whole.
class RotatingFile {
  public:
    // Opens (creating) the file at once; throws std::runtime_error when it cannot be opened.
    explicit RotatingFile(QString path, qint64 max_bytes = MAX_BYTES, int backup_count = BACKUP_COUNT);
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    // Writes the entry and a line break (both in the platform's form), then flushes.
    void write(const QString& entry);
    const QString& path() const { return path_; }

  private:
    void open();
    void rotate();

    QString path_;
    qint64 max_bytes_;
    int backup_count_;
    QFile file_;
};

// Opens logs/darsova.log of the data folder and installs it (see install()). Throws when the data
// folder or the file cannot be opened.
void setup_logging();
// Makes `file` the destination of Qt's messages and of log(), replacing any file installed before.
void install(std::unique_ptr<RotatingFile> file);
// Closes the installed file and gives Qt back the message handler it had before install().
void uninstall();
// The installed file, or nullptr.
RotatingFile* installed();

// Writes one entry under the logger name: to the installed file, else to standard error.
void log(Level level, const QString& logger, const QString& message);

}  // namespace darsova::ui::log_file
