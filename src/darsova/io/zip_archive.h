#pragma once
// ZIP archives through libzip: writing an archive entry by entry (deflate, ZIP64 when needed) and
// reading one, with the checks that make an archive from outside safe to unpack. Entry names are
// outside input: an entry is unpacked only when its name is a plain relative path that stays
// beneath the target folder, it is a regular file (no link, no device) and its size is bounded.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

struct zip;

namespace darsova::io::zip_archive {

// Any failure to read or write an archive, with the library's or the system's error text.
class ZipError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An entry that must not be unpacked (unsafe name, link, too large, encrypted...).
class UnsafeEntry : public ZipError {
  public:
    using ZipError::ZipError;
};

// An entry, or the archive, beyond the size limits (declared, or counted while reading).
class TooLarge : public UnsafeEntry {
  public:
    using UnsafeEntry::UnsafeEntry;
};

// Bounds on what unpacking may produce, so that a crafted archive cannot fill the disk.
struct Limits {
    std::uint64_t max_entry_bytes = std::uint64_t{4} << 30;   // one entry, uncompressed
    std::uint64_t max_total_bytes = std::uint64_t{16} << 30;  // all entries together
    std::uint64_t max_entries = 100000;
};

// True when the entry name is a relative path of plain parts separated by "/": no leading "/",
// no drive letter or other ":", no backslash, no "." or ".." part, no empty part (a single
// trailing "/" marks a folder entry), no control character, and no part that Windows would
// read as a device or trim (CON, NUL, COM1..., a trailing point or space).
bool is_safe_entry_name(const QString& name);

// Writes a new archive at path (an existing file of that name is replaced when close()
// succeeds). Entries are compressed with deflate at the default level, in the order added.
class Writer {
  public:
    explicit Writer(const QString& path);
    ~Writer();  // discards the archive when close() was not reached
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The file is read when the archive is closed, as a stream.
    void add_file(const QString& name, const QString& source_path);
    void add_bytes(const QString& name, QByteArray data);
    // Writes everything; throws DiskFull with the archive's folder when its disk is full,
    // ZipError with the library's text on any other failure.
    void close();

  private:
    void compress(std::int64_t index, const QString& name);
    QString folder_;
    zip* za_ = nullptr;
    std::vector<std::unique_ptr<QByteArray>> buffers_;  // kept alive until close()
};

// One archive opened for reading. Every read and unpack checks the entry first.
class Reader {
  public:
    // Throws ZipError when the file is not a readable ZIP archive.
    explicit Reader(const QString& path);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    std::vector<QString> names() const;
    bool contains(const QString& name) const;
    // Checks every entry against the rules of is_safe_entry_name, refuses links and other
    // special files, encrypted entries, two entries that name the same file (letter case
    // ignored, as on Windows) and sizes beyond the limits. Throws UnsafeEntry.
    void check_entries(const Limits& limits) const;
    // The whole content of one file entry, refused (TooLarge) when larger than max_bytes.
    QByteArray read(const QString& name, std::uint64_t max_bytes) const;
    // Called with each chunk of an entry as it is unpacked: a digest computed on the way, so that
    // the entry is read once.
    using ChunkSink = std::function<void(const char* data, std::int64_t size)>;
    // Streams one file entry into the new file dest (never replaces an existing file), handing
    // each chunk to sink too when one is given. DiskFull with dest's folder when its disk is full.
    void extract(const QString& name, const QString& dest, const Limits& limits,
                 const ChunkSink& sink = {}) const;
    // Unpacks every entry beneath folder, after check_entries(). Folder entries create folders.
    // Every file and folder is on the disk when it returns (what it unpacks replaces live data).
    // DiskFull with the folder that a full disk stopped.
    void extract_all(const QString& folder, const Limits& limits) const;

  private:
    struct Entry {
        std::uint64_t index;
        QString name;
        std::uint64_t size;
    };
    Entry checked_entry(std::uint64_t index, const Limits& limits) const;
    std::uint64_t locate(const QString& name) const;
    // durable: waits for the file to reach the disk.
    void stream_to(std::uint64_t index, std::uint64_t declared, std::uint64_t cap, const QString& dest,
                   const ChunkSink& sink = {}, bool durable = false) const;
    zip* za_ = nullptr;
};

}  // namespace darsova::io::zip_archive
