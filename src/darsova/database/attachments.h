#pragma once
// Copies of the documents that users attach (driver and staff papers, expense receipts), kept in
// the data directory's "attachments" folder so that backups carry them.
//
// A copy never replaces an existing file: its destination is created exclusively, and when the
// preferred name is taken (by an earlier copy, or by another writer between the check and the
// creation) the next candidate name is tried.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <functional>
#include <stdexcept>

namespace darsova::db {

// A file-system failure while copying (unreadable source, folder that cannot be created, disk
// full). Not a business refusal: it reaches the user as an unexpected error.
class AttachmentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file name to try: called with 0 for the preferred name, then with 1, 2, 3 ... until a name
// is free.
using AttachmentNamer = std::function<QString(int counter)>;

// Copies the file at `source` into `folder` (created with its parents when missing) under the first
// name that `name_for` gives (through fit_attachment_name) and that no file or folder holds yet,
// and returns the copy's full
// path. The copy keeps the source's content, permission bits and last access and modification
// times; the source is left untouched. When nothing exists at `source`, refuses with
// "errors.file_missing" (parameter `path`: `source` as passed) before any folder is created. On a
// failure while copying, no partial copy is left behind.
QString copy_attachment(const QString& source, const QString& folder, const AttachmentNamer& name_for);

// Copies what is left to read of `from` to the open descriptor `fd` of the file at `to` and waits
// for it to reach the disk (a copy that a committed row names must survive a power cut). A full
// disk throws DiskFull naming the folder of `to`; any other failure AttachmentError.
void copy_file_content(QFile& from, int fd, const QString& to);

// Gives the file open on `fd` the last access and modification times of `source`.
void keep_file_times(int fd, const QFileInfo& source);

// Opens `from` for reading and makes `folder` (with its parents), the two ends of a copy;
// AttachmentError when either cannot be done.
QDir open_copy(QFile& from, const QString& folder);

// Fills the new file open on `fd` (at `path`) with what is left of `from`, on the disk, and gives
// it `permissions` and the source's last modification and access times (after the last write, so
// that closing leaves them as they are); on a failure removes it and rethrows. The caller closes
// `fd` either way.
void write_copy(QFile& from, int fd, const QString& path, QFileDevice::Permissions permissions,
                const QFileInfo& source_info);

// The stem that a kind of document or a prefix gives a copy's name: its letters and numeric
// characters (of any script), hyphens and underscores, in order; "doc" when none is left.
QString attachment_stem(const QString& prefix);

// The most bytes (UTF-8) a copy's name takes: file systems hold 255 in one name, and the hidden
// temporary name of a staged copy adds about 40 to it.
inline constexpr int MAX_ATTACHMENT_NAME_BYTES = 200;

// `name` itself when it fits MAX_ATTACHMENT_NAME_BYTES, else its part before the extension cut at
// the end (never inside a character) so that, with the extension, it fits. A source file with a
// very long name is copied under the shortened name instead of failing the copy.
QString fit_attachment_name(const QString& name);

// "<stem>_<yyyyMMdd>_<source name>" for counter 0, else "<stem>_<yyyyMMdd>_<counter>_<source name>".
QString dated_attachment_name(const QString& stem, const QDate& day, const QString& source_name, int counter);

}  // namespace darsova::db
