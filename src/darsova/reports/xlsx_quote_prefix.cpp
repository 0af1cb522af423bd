/*
 * Adds an attribute to chosen cell formats inside a finished workbook by editing one part of its
 * zip archive. add_quote_prefix opens the archive, reads the style part into memory, passes it
 * through with_quote_prefix, which works on bytes alone, and replaces the part. Nothing reaches
 * the disk until zip_close; an exception before that discards the change and leaves the workbook
 * as it was.
 */
#include "darsova/reports/xlsx_quote_prefix.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "darsova/foundation/disk_full.h"

namespace darsova::reports::excel {

namespace {

constexpr const char* kStyles = "xl/styles.xml";

// An archive opened for a change; discarded unless closed.
struct ArchiveDiscard {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

struct FileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

[[noreturn]] void fail(const QString& path, const std::string& what) {
    throw std::runtime_error("cannot set the quote prefix in " + path.toStdString() + ": " + what);
}

}  // namespace

QByteArray with_quote_prefix(const QByteArray& styles, const std::vector<int>& xf_indices) {
    QByteArray out = styles;
    // The search is limited to cellXfs because cellStyleXfs holds "<xf" elements too, and counting
    // those would shift the indices.
    const qsizetype start = out.indexOf("<cellXfs");
    const qsizetype end = out.indexOf("</cellXfs>", start);
    if (start < 0 || end < 0) throw std::logic_error("a style part without cell formats");
    std::vector<qsizetype> xfs;  // where each cell format's "<xf" ends
    for (qsizetype at = out.indexOf("<xf", start); at >= 0 && at < end; at = out.indexOf("<xf", at + 3)) {
        const char next = out.at(at + 3);
        // The character after "<xf" must end the name, so a longer element name with the same
        // beginning is not counted as a format.
        if (next == ' ' || next == '/' || next == '>') xfs.push_back(at + 3);
    }
    // Sorted and without duplicates: asking for 2 twice would otherwise write the attribute twice
    // in one element, which is not valid XML.
    std::vector<int> wanted(xf_indices);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // From the last, so that earlier positions stay where they are.
    for (auto it = wanted.rbegin(); it != wanted.rend(); ++it) {
        if (*it < 0 || static_cast<std::size_t>(*it) >= xfs.size())
            throw std::logic_error("no cell format " + std::to_string(*it));
        // The leading space separates it from the name: "<xf numFmtId=..." becomes "<xf
        // quotePrefix="1" numFmtId=...".
        out.insert(xfs[static_cast<std::size_t>(*it)], " quotePrefix=\"1\"");
    }
    return out;
}

void add_quote_prefix(const QString& path, const std::vector<int>& xf_indices) {
    int err = 0;
    Archive za(zip_open(QFile::encodeName(path).constData(), 0, &err));
    if (!za) {
        // With no archive to ask, the message is made from the code. It is copied before
        // zip_error_fini, which frees the text.
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        const std::string text = zip_error_strerror(&e);
        zip_error_fini(&e);
        fail(path, text);
    }
    const zip_int64_t index = zip_name_locate(za.get(), kStyles, 0);
    zip_stat_t st;
    // The size can be relied on only when its flag is set in valid; the buffer and the read below
    // both depend on it.
    if (index < 0 || zip_stat_index(za.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE))
        fail(path, "no style part");
    QByteArray styles(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    {
        std::unique_ptr<zip_file_t, FileClose> f(
            zip_fopen_index(za.get(), static_cast<zip_uint64_t>(index), 0));
        if (!f || zip_fread(f.get(), styles.data(), st.size) != static_cast<zip_int64_t>(st.size))
            fail(path, zip_strerror(za.get()));
    }
    // Kept alive until the archive is written: the source reads it then.
    const QByteArray changed = with_quote_prefix(styles, xf_indices);
    // The final 0 tells libzip not to free the buffer, which belongs to changed.
    zip_source_t* source =
        zip_source_buffer(za.get(), changed.constData(), static_cast<zip_uint64_t>(changed.size()), 0);
    if (!source) fail(path, zip_strerror(za.get()));
    // The archive owns the source once the replacement succeeds; on failure it is still ours to
    // free.
    if (zip_file_replace(za.get(), static_cast<zip_uint64_t>(index), source, 0) != 0) {
        zip_source_free(source);
        fail(path, zip_strerror(za.get()));
    }
    if (zip_close(za.get()) != 0) {
        // The archive is written again beside itself: its disk may be full by now.
        const zip_error_t* e = zip_get_error(za.get());
        // The code is a system error number only for errors of type ZIP_ET_SYS, so the type is
        // tested first.
        if (zip_error_system_type(e) == ZIP_ET_SYS && is_disk_full(zip_error_code_system(e)))
            throw DiskFull(QFileInfo(path).absolutePath());
        fail(path, zip_strerror(za.get()));
    }
    za.release();  // closed: written and freed
}

}  // namespace darsova::reports::excel
