#pragma once
// A document's file as its writer fills it. The writers we hand a device to (QPdfWriter, the image
// encoders) carry on past a write that failed, and a QFile reports a write cut short by a full
// disk without the system's reason, so this device writes to a descriptor of its own, keeps the
// first failure with its error number, and finish() reports it: a full disk as DiskFull naming
// the file's folder, so that a document cut short is never taken for written. A PDF document is
// completed there once written: its fonts' maps from glyphs to text (pdf_text_maps.h).
#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace darsova::reports {

class DocumentFile : public QIODevice {
  public:
    // What finish() makes of a PDF: one written here has its text maps completed; a copy is the
    // file as it was stored, byte for byte, and is not read back and parsed a second time.
    enum class Contents { written, copied };

    // Creates or empties the file at `path`, open for writing. Throws DiskFull when its disk is
    // full, std::runtime_error when it cannot be created otherwise.
    explicit DocumentFile(const QString& path, Contents contents = Contents::written);
    ~DocumentFile() override;
    DocumentFile(const DocumentFile&) = delete;
    DocumentFile& operator=(const DocumentFile&) = delete;

    // Every byte on the disk, a PDF's text maps completed first, and the file closed; throws as the
    // constructor does when any write failed. The file is left where it is either way: its caller
    // removes what it staged.
    void finish();

    bool seek(qint64 pos) override;
    qint64 size() const override;

  protected:
    qint64 readData(char* data, qint64 length) override;
    qint64 writeData(const char* data, qint64 length) override;

  private:
    bool drain();
    bool read_back(QByteArray& bytes, qint64 from);
    void complete_text();
    void fail(int error_number);
    [[noreturn]] void report() const;

    QString path_;
    Contents contents_;
    int fd_ = -1;
    QByteArray pending_;  // written in large pieces: the writers hand over a few bytes at a time
    qint64 end_ = 0;      // the furthest byte written, for size()
    int error_ = 0;       // the first failure's error number
};

// Copies the file at `from` to `to` (created or emptied) through a DocumentFile, as it is.
void copy_document(const QString& from, const QString& to);

}  // namespace darsova::reports
