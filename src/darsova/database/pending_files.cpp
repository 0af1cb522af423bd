#include "darsova/database/pending_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <system_error>

#include "darsova/config.h"
#include "darsova/database/deferred_removal.h"
#include "darsova/database/engine.h"
#include "darsova/database/scratch_folder.h"
#include "darsova/foundation/disk_full.h"
#include "darsova/foundation/durable_write.h"
#include "darsova/foundation/errors.h"

namespace darsova::db {

namespace {

const char* const NOTES_FOLDER = "pending";
const char* const NOTE_SUFFIX = ".pending";
// The folders of the data folder where documents were written under temporary names before the
// notes existed; their leftovers carry a random token of 6 letters or digits, or of 32 hex digits.
const char* const DOCUMENT_FOLDERS[] = {"recus", "exports"};

QString notes_folder() {
    return QDir(config::data_dir()).filePath(QString::fromLatin1(NOTES_FOLDER));
}

// The database a note belongs to, as the notes store it.
QString database_key() {
    return QDir::cleanPath(QFileInfo(get_engine().path()).absoluteFilePath());
}

std::filesystem::path fs_path(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// The complete file, and its name in its folder, reach the disk before the record that vouches
// for it is committed: after a power cut the start-up finds it there. Some file systems (network
// shares, quotas) tell of a full disk only then.
void sync_file(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    const int synced = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    const QString folder = QFileInfo(path).absolutePath();
    if (synced != 0 && is_disk_full(err)) throw DiskFull(folder);
    if (!sync_folder(folder) && is_disk_full(errno)) throw DiskFull(folder);
}

// Whether the two folders are on one file system, so that a rename between them moves no data.
bool one_file_system(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

// A name for a file set aside in the scratch folder, to be removed there off the caller's thread.
QString aside_name() {
    const QString scratches = scratch_folder();
    if (scratches.isEmpty()) return {};
    return QDir(scratches).filePath(QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".old"));
}

}  // namespace

// One note, locked by its writer from its creation until it is settled.
class PendingNote {
  public:
    explicit PendingNote(const QString& target, const QString& base = database_key()) {
        const QDir folder(notes_folder());
        if (!folder.mkpath(QStringLiteral(".")))
            throw std::runtime_error("cannot create the folder " + folder.path().toStdString());
        target_ = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
        const QString token = QUuid::createUuid().toString(QUuid::Id128);
        path_ = folder.filePath(token + QLatin1String(NOTE_SUFFIX));
        temporary_ = temporary_name(target_, token);
        fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ < 0) note_failed(errno, folder.path());
        ::flock(fd_, LOCK_EX | LOCK_NB);  // a new file: nobody else holds it
        const QJsonObject first{{"base", base}, {"cible", target_}};
        // The note's name as well as its content: a note lost with a power cut would leave its
        // file for no start-up to settle.
        if (!write_all_durably(fd_, QJsonDocument(first).toJson(QJsonDocument::Compact) + '\n') ||
            !sync_folder(folder.path())) {
            const int err = errno;
            drop();
            note_failed(err, folder.path());
        }
    }
    ~PendingNote() { drop(); }
    PendingNote(const PendingNote&) = delete;
    PendingNote& operator=(const PendingNote&) = delete;

    const QString& temporary() const { return temporary_; }
    const QString& target() const { return target_; }

    [[noreturn]] void note_failed(int err, const QString& folder) const {
        if (is_disk_full(err)) throw DiskFull(folder);
        throw std::runtime_error("cannot write the note " + path_.toStdString());
    }

    // The record that proves the commit, and the size of the complete file.
    void name_record(long long record_id, const QString& stamp, qint64 size) {
        const QJsonObject second{{"journal", record_id}, {"horodatage", stamp}, {"taille", size}};
        if (!write_all_durably(fd_, QJsonDocument(second).toJson(QJsonDocument::Compact) + '\n'))
            throw std::runtime_error("cannot write the note " + path_.toStdString());
    }
    // The temporary file goes first, then the note: a note never outlives what it accounts for.
    void abandon() {
        QFile::remove(temporary_);
        drop();
    }
    void settle(bool committed, bool keep_on_rollback = false) {
        if (!committed && !keep_on_rollback) {
            abandon();
            return;
        }
        // An older file at the target keeps a second name in the scratch folder, so that the rename
        // that replaces it at once frees none of its blocks; that name goes off this thread.
        QString older = aside_name();
        if (!older.isEmpty() &&
            ::link(QFile::encodeName(target_).constData(), QFile::encodeName(older).constData()) != 0)
            older.clear();  // none there, or another file system: the rename frees it
        std::error_code ec;
        std::filesystem::rename(fs_path(temporary_), fs_path(target_), ec);  // replaces an older file at once
        if (!older.isEmpty()) remove_later(older);
        if (ec) {
            abandon();
            throw std::runtime_error("cannot put the document at " + target_.toStdString() + ": " +
                                     ec.message());
        }
        // The move on the disk before the note goes: the note is what redoes a move a power cut lost.
        sync_folder(QFileInfo(target_).absolutePath());
        drop_aside();
    }

  private:
    void drop() {
        if (fd_ < 0) return;
        QFile::remove(path_);  // while still locked, so that no start-up reads it half-settled
        ::close(fd_);
        fd_ = -1;
    }
    // The same, the note leaving the notes folder at once by a rename (still locked) and its file
    // removed off this thread: its blocks were on the disk.
    void drop_aside() {
        if (fd_ < 0) return;
        const QString aside = aside_name();
        if (aside.isEmpty() ||
            ::rename(QFile::encodeName(path_).constData(), QFile::encodeName(aside).constData()) != 0) {
            drop();
            return;
        }
        remove_later(aside, fd_);
        fd_ = -1;
    }
    QString target_, path_, temporary_;
    int fd_ = -1;
};

namespace {

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

QJsonObject json_line(const QList<QByteArray>& lines, int n) {
    if (n >= lines.size()) return {};
    return QJsonDocument::fromJson(lines[n]).object();
}

// What a writer that replaces a file through a temporary of its own (libzip: "<file>.XXXXXX")
// left beside the temporary file when it was stopped.
void remove_writer_leftovers(const QString& temporary) {
    const QFileInfo t(temporary);
    static const QRegularExpression suffix(QStringLiteral("^\\.[0-9A-Za-z]{6}$"));
    const QString prefix = t.fileName();
    for (const QFileInfo& f : t.absoluteDir().entryInfoList({prefix + QStringLiteral(".*")},
                                                            QDir::Files | QDir::Hidden | QDir::System)) {
        if (suffix.match(f.fileName().mid(prefix.size())).hasMatch()) QFile::remove(f.absoluteFilePath());
    }
}

// Settles one note left behind, unless its writer is still at work or it belongs to another
// database.
void settle_left_note(Session& s, const QString& note, const QString& token, const QString& base,
                      Recovery& done) {
    if (QFileInfo(note).isSymLink()) return;
    const Fd fd(::open(QFile::encodeName(note).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) return;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return;
    const QList<QByteArray> lines = file.readAll().split('\n');

    const QJsonObject first = json_line(lines, 0);
    const QString target = first.value(QLatin1String("cible")).toString();
    if (!target.isEmpty() && first.value(QLatin1String("base")).toString() != base) return;
    // Without a readable first line the note was cut while being written, before any file.
    if (!target.isEmpty() && QFileInfo(target).isAbsolute()) {
        const QString temporary = temporary_name(target, token);
        remove_writer_leftovers(temporary);
        const QJsonObject second = json_line(lines, 1);
        bool committed = false;
        if (second.contains(QLatin1String("journal"))) {
            const auto stamp =
                s.scalar<QString>("SELECT horodatage FROM \"JOURNAL_AUDIT\" WHERE id = ?",
                                  static_cast<long long>(second.value(QLatin1String("journal")).toDouble()));
            committed = stamp && *stamp == second.value(QLatin1String("horodatage")).toString();
        }
        const QFileInfo left(temporary);
        if (left.exists() || left.isSymLink()) {
            const bool complete =
                left.isFile() && !left.isSymLink() &&
                left.size() == static_cast<qint64>(second.value(QLatin1String("taille")).toDouble(-1));
            std::error_code ec;
            if (committed && complete) std::filesystem::rename(fs_path(temporary), fs_path(target), ec);
            if (committed && complete && !ec) {
                ++done.put_in_place;
            } else {
                QFile::remove(temporary);
                ++done.removed;
            }
        }
    }
    QFile::remove(note);
}

// Temporary files of the program's own document folders that no note accounts for: left by a
// crash of a version that kept no notes.
void sweep_unnoted(const QDir& notes, Recovery& done) {
    static const QRegularExpression left(
        QStringLiteral("^\\..+\\.(pdf|xlsx)\\.([0-9A-Za-z]{6}|[0-9a-f]{32})\\.part$"));
    for (const char* name : DOCUMENT_FOLDERS) {
        const QDir folder(QDir(config::data_dir()).filePath(QString::fromLatin1(name)));
        for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            const auto m = left.match(f.fileName());
            if (!m.hasMatch()) continue;
            if (notes.exists(m.captured(2) + QLatin1String(NOTE_SUFFIX))) continue;  // at work
            if (QFile::remove(f.absoluteFilePath())) ++done.removed;
        }
    }
}

}  // namespace

namespace {

// Creates the empty temporary file that a note names (never through an existing one). A full disk
// throws DiskFull, any other failure std::runtime_error.
void create_temporary(const QString& temporary, const QString& target, mode_t mode) {
    const int fd =
        ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        const int err = errno;
        if (is_disk_full(err)) throw DiskFull(QFileInfo(temporary).absolutePath());
        throw std::runtime_error("cannot write " + target.toStdString() + ": " + std::strerror(err));
    }
    ::close(fd);
}

}  // namespace

QString temporary_name(const QString& target, const QString& token) {
    const QFileInfo t(target);
    return t.absoluteDir().filePath(QLatin1Char('.') + t.fileName() + QLatin1Char('.') + token +
                                    QStringLiteral(".part"));
}

namespace {

// Writes the file while its note is being written. No file may appear beside the target before
// the note that accounts for it is on the disk, so the file is first written in the scratch folder,
// then renamed to its temporary name once the note is there: the two waits overlap. Only where
// both folders share a file system (the rename moves no data); null otherwise, before anything is
// written.
std::shared_ptr<PendingNote> note_while_writing(const QString& target,
                                                const std::function<void(const QString&)>& write) {
    const QString folder = QFileInfo(target).absolutePath();
    const QString scratches = scratch_folder();
    if (scratches.isEmpty() || !one_file_system(scratches, folder)) return nullptr;
    const QString scratch =
        QDir(scratches).filePath(QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part"));
    {
        // Created as the file beside the target would be (its mode from the process's mask).
        const int fd =
            ::open(QFile::encodeName(scratch).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return nullptr;
        ::close(fd);
    }
    auto noted = std::async(std::launch::async, [target, base = database_key()] {
        return std::make_shared<PendingNote>(target, base);
    });
    try {
        write(scratch);
    } catch (const DiskFull&) {
        QFile::remove(scratch);
        if (auto note = noted.get()) note->abandon();
        throw DiskFull(folder);  // the user's folder, which shares the disk
    } catch (...) {
        QFile::remove(scratch);
        try {
            if (auto note = noted.get()) note->abandon();
        } catch (...) {  // the document's own failure is the one to tell
        }
        throw;
    }
    std::shared_ptr<PendingNote> note;
    try {
        note = noted.get();
    } catch (...) {
        QFile::remove(scratch);
        throw;
    }
    std::error_code ec;
    std::filesystem::rename(fs_path(scratch), fs_path(note->temporary()), ec);
    if (ec) {
        QFile::remove(scratch);
        note->abandon();
        throw std::runtime_error("cannot write " + target.toStdString() + ": " + ec.message());
    }
    return note;
}

}  // namespace

void write_for_record(Session& s, const QString& target, const std::function<void(const QString&)>& write,
                      const std::function<void()>& record) {
    auto note = note_while_writing(target, write);
    const bool written = note != nullptr;
    if (!note) note = std::make_shared<PendingNote>(target);
    try {
        if (!written) {
            create_temporary(note->temporary(), target, 0666);
            write(note->temporary());
        }
        const qint64 size = QFileInfo(note->temporary()).size();
        // The file and the note's second line must both reach the disk before the commit, in
        // either order: the file is synced on a thread of its own while the record is inserted and
        // named in the note, so that the two waits for the disk overlap.
        auto synced =
            std::async(std::launch::async, [temporary = note->temporary()] { sync_file(temporary); });
        try {
            record();
            const long long id = s.last_insert_id();
            const auto stamp = s.scalar<QString>("SELECT horodatage FROM \"JOURNAL_AUDIT\" WHERE id = ?", id);
            if (!stamp) throw std::logic_error("the document's record is not the last row inserted");
            note->name_record(id, *stamp, size);
        } catch (...) {
            synced.wait();
            throw;
        }
        synced.get();
    } catch (...) {
        note->abandon();
        throw;
    }
    s.on_end([note](bool committed) { note->settle(committed); });
}

StagedFile::StagedFile(const QString& target, const QString& database)
    : note_(std::make_unique<PendingNote>(target, QDir::cleanPath(QFileInfo(database).absoluteFilePath()))) {
    try {
        create_temporary(note_->temporary(), target, 0600);
    } catch (...) {
        note_->abandon();
        throw;
    }
}

StagedFile::~StagedFile() {
    if (note_) note_->abandon();
}

const QString& StagedFile::target() const {
    return note_->target();
}

const QString& StagedFile::temporary() const {
    return note_->temporary();
}

void StagedFile::record(Session& s, const std::shared_ptr<StagedFile>& file, bool keep_on_rollback) {
    PendingNote& note = *file->note_;
    sync_file(note.temporary());
    const qint64 size = QFileInfo(note.temporary()).size();
    const long long id = s.last_insert_id();
    const auto stamp = s.scalar<QString>("SELECT horodatage FROM \"JOURNAL_AUDIT\" WHERE id = ?", id);
    if (!stamp) throw std::logic_error("the file's record is not the last row inserted");
    note.name_record(id, *stamp, size);
    // The file's own copy keeps the note until the session ends, whatever the caller keeps.
    s.on_end([file, keep_on_rollback](bool committed) {
        const std::unique_ptr<PendingNote> note = std::move(file->note_);
        if (note) note->settle(committed, keep_on_rollback);
    });
}

Recovery recover_pending_files(Session& s) {
    Recovery done;
    const QDir notes(notes_folder());
    static const QRegularExpression note_name(QStringLiteral("^([0-9a-f]{32})\\.pending$"));
    if (notes.exists()) {
        const QString base = database_key();
        for (const QString& name : notes.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const auto m = note_name.match(name);
            if (m.hasMatch()) settle_left_note(s, notes.filePath(name), m.captured(1), base, done);
        }
    }
    sweep_unnoted(notes, done);
    return done;
}

}  // namespace darsova::db
