/*
 * Wraps libzip to write archives and to unpack them under checks. Writer queues files and byte
 * arrays, which libzip reads and writes out only in close(). Reader passes an entry through
 * checked_entry() before unpacking it, and then counts the bytes that really come out against the
 * declared size, in memory in read() and on disk in stream_to(). extract_all() checks the whole
 * archive before it writes the first file, and syncs the folders last. Refused entries raise
 * UnsafeEntry or TooLarge, a full disk DiskFull, and other failures ZipError.
 */
#include "darsova/io/zip_archive.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "darsova/foundation/disk_full.h"
#include "darsova/foundation/durable_write.h"
#include "darsova/foundation/errors.h"

namespace darsova::io::zip_archive {
namespace {

// Entries are unpacked 1 MiB at a time, so writing one to disk takes the same memory however large
// it is.
constexpr std::uint64_t kChunk = 1 << 20;

// File type bits of a Unix mode, as ZIP tools store it in the upper half of the external
// attributes.
constexpr std::uint32_t kTypeMask = 0170000;
// A mode of 0100644 masked gives 0100000, a regular file; a symbolic link's 0120777 gives 0120000,
// which matches neither constant.
constexpr std::uint32_t kRegular = 0100000;
constexpr std::uint32_t kDirectory = 0040000;
// Windows attribute of links and other reparse points.
constexpr std::uint32_t kReparsePoint = 0x400;

std::string text(const QString& s) {
    return s.toStdString();
}

// `path` in `folder` could not be written: a full disk says which folder to free.
[[noreturn]] void write_failed(int error_number, const QString& folder, const QString& path) {
    if (is_disk_full(error_number)) throw DiskFull(folder);
    throw ZipError(std::strerror(error_number) + (": " + text(path)));
}
// The error number comes in as an argument, because calls made on the way here could change errno.
[[noreturn]] void write_failed(int error_number, const QString& file) {
    write_failed(error_number, QFileInfo(file).absolutePath(), file);
}

// Creates missing parents too, and an existing folder is no error, so extract_all() can call it
// for every file.
void make_folder(const QString& folder) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), ec);
    if (ec) write_failed(ec.value(), folder, folder);
}

// For zip_open(), which on failure leaves a code and no archive to ask. The message belongs to
// `err`, so it is copied before zip_error_fini() releases it.
QString opened_error(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    const QString msg = QString::fromUtf8(zip_error_strerror(&err));
    zip_error_fini(&err);
    return msg;
}

// Windows reserves these names in any case and with any extension, so only the part before the
// first dot counts: "nul.txt" and "Com1.log" match, "COM10" and "console" do not.
bool is_windows_device(const QString& part) {
    const QString base = part.section(QLatin1Char('.'), 0, 0).toUpper();
    static const QSet<QString> fixed = {QStringLiteral("CON"),    QStringLiteral("PRN"),
                                        QStringLiteral("AUX"),    QStringLiteral("NUL"),
                                        QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (fixed.contains(base)) return true;
    if (base.size() == 4 &&
        (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))) &&
        base[3] >= QLatin1Char('0') && base[3] <= QLatin1Char('9'))
        return true;
    return false;
}

// Closes the entry on every way out, including the exceptions thrown while it is being read.
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using FileHandle = std::unique_ptr<zip_file_t, FileCloser>;

}  // namespace

// Takes relative paths with forward slashes, where one slash at the end marks a folder: "a/b.txt"
// and "a/" pass; "/a", "a//b", "../a" and "C:a" do not. The length counts UTF-16 units.
bool is_safe_entry_name(const QString& name) {
    if (name.isEmpty() || name.size() > 1024) return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
        // Windows reads a backslash as a separator and a colon as a drive or stream mark, so
        // either would change what the name means there.
        if (c == QLatin1Char('\\') || c == QLatin1Char(':')) return false;
    }
    if (name.startsWith(QLatin1Char('/'))) return false;
    QString body = name;
    // Only one slash comes off: "a//" leaves "a/", which then fails on its empty last part.
    if (body.endsWith(QLatin1Char('/'))) body.chop(1);  // a folder entry
    if (body.isEmpty()) return false;
    const QStringList parts = body.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
        // Windows drops dots and spaces at the end of a name, so "a." and "a" would be one file
        // there.
        if (part.endsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char(' '))) return false;
        if (is_windows_device(part)) return false;
    }
    return true;
}

// ---- Writer ------------------------------------------------------------------------------------

Writer::Writer(const QString& path) : folder_(QFileInfo(path).absolutePath()) {
    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive even where the file already exists.
    za_ = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za_) throw ZipError(text(opened_error(code) + QStringLiteral(": ") + path));
}

Writer::~Writer() {
    // An archive that was never closed, for example after an exception, is dropped without being
    // written.
    if (za_) zip_discard(za_);
}

void Writer::compress(std::int64_t index, const QString& name) {
    // The last argument, 0, asks for the method's default level, not for no compression.
    if (index < 0 || zip_set_file_compression(za_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) < 0)
        throw ZipError(std::string(zip_strerror(za_)) + ": " + text(name));
}

void Writer::add_file(const QString& name, const QString& source_path) {
    // libzip reads the source file only when the archive is closed, so it must stay in place and
    // unchanged until close() returns.
    zip_source_t* src = zip_source_file(za_, QFile::encodeName(source_path).constData(), 0, 0);
    if (!src) throw ZipError(std::string(zip_strerror(za_)) + ": " + text(source_path));
    const zip_int64_t index = zip_file_add(za_, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // Adding hands the source over to the archive; after a failure it still belongs to the
        // caller and has to be freed here.
        zip_source_free(src);
        throw ZipError(std::string(zip_strerror(za_)) + ": " + text(name));
    }
    compress(index, name);
}

void Writer::add_bytes(const QString& name, QByteArray data) {
    // libzip keeps a pointer to the bytes, not a copy, and the last argument of
    // zip_source_buffer() tells it not to free them. They therefore live in buffers_ until
    // close().
    buffers_.push_back(std::make_unique<QByteArray>(std::move(data)));
    const QByteArray& kept = *buffers_.back();
    zip_source_t* src = zip_source_buffer(za_, kept.constData(), static_cast<zip_uint64_t>(kept.size()), 0);
    if (!src) throw ZipError(std::string(zip_strerror(za_)) + ": " + text(name));
    const zip_int64_t index = zip_file_add(za_, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        throw ZipError(std::string(zip_strerror(za_)) + ": " + text(name));
    }
    compress(index, name);
}

void Writer::close() {
    // A failed zip_close() leaves the archive open, so it must be discarded; a successful one
    // frees it. Either way za_ ends null, which keeps the destructor from releasing it again.
    if (zip_close(za_) < 0) {
        // The message and the codes live in the archive, so they are taken before zip_discard().
        const std::string msg = zip_strerror(za_);
        const int system = zip_error_code_system(zip_get_error(za_));
        // The system code is an errno only when the error type is ZIP_ET_SYS, so the type is
        // tested before it is read as a full disk.
        const bool full = zip_error_system_type(zip_get_error(za_)) == ZIP_ET_SYS && is_disk_full(system);
        zip_discard(za_);
        za_ = nullptr;
        buffers_.clear();
        if (full) throw DiskFull(folder_);
        throw ZipError(msg);
    }
    za_ = nullptr;
    // The sources pointed into these buffers, so they go only after the archive has.
    buffers_.clear();
}

// ---- Reader ------------------------------------------------------------------------------------

Reader::Reader(const QString& path) {
    int code = 0;
    // ZIP_CHECKCONS has libzip run stricter consistency checks and refuse the archive when they
    // fail.
    za_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za_) throw ZipError(text(opened_error(code) + QStringLiteral(": ") + path));
}

Reader::~Reader() {
    if (za_) zip_discard(za_);
}

std::vector<QString> Reader::names() const {
    std::vector<QString> out;
    const zip_int64_t n = zip_get_num_entries(za_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        // An entry whose name cannot be had still takes a place, as an empty text, so positions in
        // the list match entry indices.
        const char* raw = zip_get_name(za_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        out.push_back(raw ? QString::fromUtf8(raw) : QString());
    }
    return out;
}

// The comparison is exact, upper and lower case included.
bool Reader::contains(const QString& name) const {
    return zip_name_locate(za_, name.toUtf8().constData(), ZIP_FL_ENC_GUESS) >= 0;
}

std::uint64_t Reader::locate(const QString& name) const {
    const zip_int64_t index = zip_name_locate(za_, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0) throw ZipError("no entry named " + text(name));
    return static_cast<std::uint64_t>(index);
}

// The gate shared by read(), extract(), check_entries() and extract_all(). It unpacks nothing: the
// size it returns is the declared one, to which the readers must still hold the data.
Reader::Entry Reader::checked_entry(std::uint64_t index, const Limits& limits) const {
    const char* raw = zip_get_name(za_, index, ZIP_FL_ENC_GUESS);
    if (!raw) throw ZipError(zip_strerror(za_));
    const QByteArray bytes(raw);
    const QString name = QString::fromUtf8(bytes);
    // A name that does not survive the round trip is not valid UTF-8: refuse rather than guess.
    if (name.toUtf8() != bytes || !is_safe_entry_name(name))
        throw UnsafeEntry("unsafe entry name: " + bytes.toStdString());

    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za_, index, 0, &opsys, &attributes) < 0)
        throw ZipError(zip_strerror(za_));
    const bool folder = name.endsWith(QLatin1Char('/'));
    // For these systems the attributes are read as Windows flags and the upper half is not taken
    // for a Unix mode, so only the reparse flag is tested.
    if (opsys == ZIP_OPSYS_DOS || opsys == ZIP_OPSYS_WINDOWS_NTFS || opsys == ZIP_OPSYS_VFAT) {
        if (attributes & kReparsePoint) throw UnsafeEntry("link entry: " + text(name));
    } else {
        // Tools mark folder entries either way; a link or a device is never accepted, and a
        // folder is never written where a file name stands.
        const std::uint32_t type = (attributes >> 16) & kTypeMask;
        // Type 0 means that no file type was stored, and is accepted.
        if (type != 0 && type != kRegular && type != kDirectory)
            throw UnsafeEntry("link or special file entry: " + text(name));
        if (type == kDirectory && !folder)
            throw UnsafeEntry("folder entry without a folder name: " + text(name));
    }

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za_, index, 0, &st) < 0) throw ZipError(zip_strerror(za_));
    // libzip marks in st.valid which fields it filled, so a field is read only when its bit is
    // set.
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        throw UnsafeEntry("encrypted entry: " + text(name));
    if (!(st.valid & ZIP_STAT_SIZE)) throw UnsafeEntry("entry without size: " + text(name));
    if (st.size > limits.max_entry_bytes) throw TooLarge("entry too large: " + text(name));
    if (folder && st.size != 0) throw UnsafeEntry("folder entry with content: " + text(name));
    return Entry{index, name, st.size};
}

void Reader::check_entries(const Limits& limits) const {
    const zip_int64_t n = zip_get_num_entries(za_, 0);
    if (n < 0) throw ZipError(zip_strerror(za_));
    if (static_cast<std::uint64_t>(n) > limits.max_entries) throw UnsafeEntry("too many entries");
    QSet<QString> seen;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        const Entry e = checked_entry(static_cast<std::uint64_t>(i), limits);
        QString key = e.name;
        if (key.endsWith(QLatin1Char('/'))) key.chop(1);
        // Without the slash and with case folded, "Data/", "data" and "DATA" count as one entry:
        // on a disk that ignores case they would land on the same path.
        key = key.toCaseFolded();
        if (seen.contains(key)) throw UnsafeEntry("two entries for the same file: " + text(e.name));
        seen.insert(key);
        total += e.size;
        if (total > limits.max_total_bytes) throw TooLarge("archive content too large");
    }
}

// Writes one entry to a new file, and removes that file when reading, writing or syncing fails.
// `declared` is the size the archive states and `cap` what the caller allows; the data must keep
// to both.
void Reader::stream_to(std::uint64_t index, std::uint64_t declared, std::uint64_t cap, const QString& dest,
                       const ChunkSink& sink, bool durable) const {
    FileHandle in(zip_fopen_index(za_, index, 0));
    if (!in) throw ZipError(zip_strerror(za_));
    // O_EXCL: never write through an existing file or link. Written through the descriptor, so
    // that a failure keeps its error number (a QFile has none for a write a full disk cut short).
    const int fd = ::open(QFile::encodeName(dest).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) write_failed(errno, dest);
    QByteArray buffer(static_cast<qsizetype>(kChunk), Qt::Uninitialized);
    std::uint64_t total = 0;
    // The generic parameter keeps the exception's own type; through a parameter of a base type, a
    // derived error would be cut down to that base.
    auto fail = [&](auto error) {
        ::close(fd);
        QFile::remove(dest);
        throw error;
    };
    const auto check = [&](bool done) {
        if (done) return;
        // Saved first, since closing and removing the file can change errno.
        const int err = errno;
        ::close(fd);
        QFile::remove(dest);
        write_failed(err, dest);
    };
    for (;;) {
        const zip_int64_t got = zip_fread(in.get(), buffer.data(), kChunk);
        if (got < 0) fail(ZipError(zip_file_strerror(in.get())));
        if (got == 0) break;
        total += static_cast<std::uint64_t>(got);
        // The declared size is only a claim of the archive: count what really comes out.
        if (total > declared || total > cap) fail(TooLarge("entry larger than declared or allowed"));
        // The size test comes before the write, so the file never grows past the declared size,
        // and the sink sees only chunks already written.
        check(write_all(fd, buffer.constData(), got));
        if (sink) sink(buffer.constData(), got);
    }
    if (total != declared) fail(ZipError("entry shorter than declared"));
    if (durable) check(::fdatasync(fd) == 0);
    // On Linux the descriptor is released even when close() reports EINTR, so that counts as
    // closed.
    check(::close(fd) == 0 || errno == EINTR);
}

// checked_entry() looks only at max_entry_bytes, so the other limits can keep their defaults. An
// entry declared larger than max_bytes raises TooLarge before anything is unpacked.
QByteArray Reader::read(const QString& name, std::uint64_t max_bytes) const {
    Limits limits;
    limits.max_entry_bytes = max_bytes;
    const Entry e = checked_entry(locate(name), limits);
    FileHandle in(zip_fopen_index(za_, e.index, 0));
    if (!in) throw ZipError(zip_strerror(za_));
    QByteArray out;
    QByteArray buffer(static_cast<qsizetype>(kChunk), Qt::Uninitialized);
    for (;;) {
        const zip_int64_t got = zip_fread(in.get(), buffer.data(), kChunk);
        if (got < 0) throw ZipError(zip_file_strerror(in.get()));
        if (got == 0) break;
        // Tested before the append, so `out` never exceeds the declared size, itself at most
        // max_bytes.
        if (static_cast<std::uint64_t>(out.size()) + static_cast<std::uint64_t>(got) > e.size)
            throw TooLarge("entry larger than declared: " + text(name));
        out.append(buffer.constData(), got);
    }
    if (static_cast<std::uint64_t>(out.size()) != e.size)
        throw ZipError("entry shorter than declared: " + text(name));
    return out;
}

void Reader::extract(const QString& name, const QString& dest, const Limits& limits,
                     const ChunkSink& sink) const {
    const Entry e = checked_entry(locate(name), limits);
    // A folder entry passes checked_entry() and would otherwise be written out as an empty file.
    if (e.name.endsWith(QLatin1Char('/'))) throw ZipError("not a file entry: " + text(name));
    stream_to(e.index, e.size, limits.max_entry_bytes, dest, sink);
}

// stream_to() creates each file anew, so a target that already exists makes this fail, and the
// files written before it stay in the folder.
void Reader::extract_all(const QString& folder, const Limits& limits) const {
    // Done for all entries first, so one refused near the end leaves nothing half unpacked.
    check_entries(limits);
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const zip_int64_t n = zip_get_num_entries(za_, 0);
    std::uint64_t written = 0;
    QSet<QString> folders;
    for (zip_int64_t i = 0; i < n; ++i) {
        const Entry e = checked_entry(static_cast<std::uint64_t>(i), limits);
        QString relative = e.name;
        const bool is_folder = relative.endsWith(QLatin1Char('/'));
        if (is_folder) relative.chop(1);
        const QString target = QDir::cleanPath(root + QLatin1Char('/') + relative);
        // The name rules already keep it inside; this is the last word before the disk is touched.
        if (!target.startsWith(root + QLatin1Char('/')))
            throw UnsafeEntry("entry outside the folder: " + text(e.name));
        if (is_folder) {
            make_folder(target);
            folders.insert(target);
            continue;
        }
        const QString parent = QFileInfo(target).absolutePath();
        make_folder(parent);
        // Cannot wrap: check_entries() has held the sum of the declared sizes to the total, and
        // each file written has exactly its declared size.
        const std::uint64_t room = limits.max_total_bytes - written;
        stream_to(e.index, e.size, std::min(limits.max_entry_bytes, room), target, {}, true);
        // A set, so that a folder with many files is synced once, after the last of them is
        // written.
        folders.insert(parent);
        written += e.size;
    }
    // What was unpacked is about to replace the live data: its names must be on the disk too.
    for (const QString& f : folders)
        if (!sync_folder(f)) write_failed(errno, f, f);
}

}  // namespace darsova::io::zip_archive
