/*
 * Puts a raw file descriptor behind the QIODevice interface, gathering small writes in memory and
 * remembering the first error. Once an error is held, further writes and seeks are refused.
 * finish() empties the buffer, completes a PDF, syncs, closes and throws what was remembered. The
 * destructor only closes, so a caller that skips finish() loses the buffered bytes and never
 * learns of a failure.
 */
#include "darsova/reports/document_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "darsova/foundation/disk_full.h"
#include "darsova/foundation/durable_write.h"
#include "darsova/reports/pdf_text_maps.h"

namespace darsova::reports {

namespace {
// 65536 bytes: the amount of pending data that triggers a write, and the block size when copying.
constexpr qsizetype PIECE = 1 << 16;
}  // namespace

DocumentFile::DocumentFile(const QString& path, Contents contents) : path_(path), contents_(contents) {
    // Opened for reading as well, because read_back() uses this same descriptor to fetch the
    // finished PDF.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        fail(errno);
        report();
    }
    // Unbuffered: each write reaches writeData, which keeps its own buffer.
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

DocumentFile::~DocumentFile() {
    if (fd_ >= 0) ::close(fd_);
}

void DocumentFile::fail(int error_number) {
    // Zero means "no failure" in error_, so a failure that comes without a number is stored as
    // EIO.
    if (error_ == 0) error_ = error_number ? error_number : EIO;  // the first tells why
}

void DocumentFile::report() const {
    if (is_disk_full(error_)) throw DiskFull(QFileInfo(path_).absolutePath());
    throw std::runtime_error("cannot write " + QDir::toNativeSeparators(path_).toStdString() + ": " +
                             qt_error_string(error_).toStdString());
}

bool DocumentFile::drain() {
    if (!write_all(fd_, pending_.constData(), pending_.size())) {
        fail(errno);
        return false;
    }
    pending_.clear();
    return true;
}

qint64 DocumentFile::writeData(const char* data, qint64 length) {
    if (error_ != 0) return -1;
    pending_.append(data, static_cast<qsizetype>(length));
    if (pending_.size() >= PIECE && !drain()) return -1;
    // pos() is still the position before this write. The maximum matters after a seek back: with
    // 1000 bytes written, 50 more at position 100 leave the end at 1000, not 150.
    end_ = std::max(end_, pos() + length);
    return length;
}

qint64 DocumentFile::readData(char*, qint64) {
    return -1;
}

bool DocumentFile::seek(qint64 pos) {
    // The pending bytes belong at the old position, so they must go out before the descriptor
    // moves.
    if (error_ != 0 || !drain()) return false;
    if (::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) {
        fail(errno);
        return false;
    }
    return QIODevice::seek(pos);
}

qint64 DocumentFile::size() const {
    return end_;
}

bool DocumentFile::read_back(QByteArray& bytes, qint64 from) {
    // pread may return fewer bytes than asked, hence the loop, and it leaves the write position
    // alone. Reaching the end of the file early counts as failure.
    for (qint64 at = 0; at < bytes.size();) {
        const ssize_t n = ::pread(fd_, bytes.data() + at, static_cast<size_t>(bytes.size() - at),
                                  static_cast<off_t>(from + at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
    }
    return true;
}

void DocumentFile::complete_text() {
    QByteArray head(5, '\0');
    if (end_ < head.size() || !read_back(head, 0) || head != "%PDF-") return;
    QByteArray pdf(end_, Qt::Uninitialized);
    if (!read_back(pdf, 0)) return;  // left as the writer made it: it prints all the same
    const QByteArray update = text_map_update(pdf);
    if (update.isEmpty()) return;
    // The update goes after the last byte; the writer may have left the descriptor elsewhere by
    // seeking back.
    if (::lseek(fd_, static_cast<off_t>(end_), SEEK_SET) < 0 ||
        !write_all(fd_, update.constData(), update.size())) {
        fail(errno);
        return;
    }
    end_ += update.size();
}

void DocumentFile::finish() {
    // Draining comes first because the text maps are worked out from what the descriptor holds,
    // not from the buffer.
    if (error_ == 0 && drain() && contents_ == Contents::written) complete_text();
    // On the disk once written: a document the program says is there survives a power cut.
    if (error_ == 0 && ::fdatasync(fd_) != 0) fail(errno);
    QIODevice::close();
    // The descriptor is given up even if closing fails, and marked so before report() throws, so
    // the destructor does not close it again.
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
    if (error_ != 0) report();
}

void copy_document(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + from.toStdString() + ": " +
                                 source.errorString().toStdString());
    DocumentFile target(to, DocumentFile::Contents::copied);
    while (!source.atEnd()) {
        const QByteArray block = source.read(PIECE);
        if (block.isEmpty() && source.error() != QFileDevice::NoError)
            throw std::runtime_error("cannot read " + from.toStdString() + ": " +
                                     source.errorString().toStdString());
        if (target.write(block) != block.size()) break;  // finish() tells why
    }
    target.finish();
}

}  // namespace darsova::reports
