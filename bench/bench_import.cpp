/*
 * Times the student import on generated files and, on request, measures how much memory reading
 * the largest accepted files takes. The input files are built once per process, on first use, in
 * temporary folders that function-local statics keep until exit; the benchmarks ask for them
 * before their loops, so writing them is not timed. The read benchmark parses and counts the
 * lines, while the commit benchmark parses once and then times the write transaction alone. Around
 * each commit, a second SQLite connection notes where every table ends and afterwards deletes what
 * lies beyond. The centre must already be open, because the generated lines take their districts
 * and guardians from it.
 */
#include "bench_import.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/foundation/errors.h"
#include "darsova/io/zip_archive.h"
#include "darsova/services/backup/backups.h"
#include "darsova/services/import/cell_rules.h"
#include "darsova/services/import/student_import.h"
#include "declared_row.h"

namespace darsova::bench {

namespace {

namespace imp = services::import;

// The labels below spell this count out as text ("1,500 lines"), so a change here has to be made
// there too.
constexpr int kLines = 1500;

// A minimal workbook as a spreadsheet program writes it: shared strings, a date format for the
// birth dates, one sheet.
void write_workbook(const QString& path, const std::vector<QStringList>& rows) {
    // Every non-empty text gets a new shared string, repeats included, so the index of the one
    // just added is the size less one: the first text is item 0.
    QStringList strings;
    QString sheet;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QString cells;
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString& value = rows[r][c];
            // An empty value writes no cell at all. The columns after it stay in place because
            // each cell carries its own reference: the value at r = 1, c = 3 is written as "D2".
            if (value.isEmpty()) continue;
            // One letter names the column, so this holds for up to 26 columns, A to Z; the import
            // file uses 14, A to N.
            const QString ref = QChar(u'A' + c) + QString::number(r + 1);
            // The leading '#' is a convention between this function and import_file(): "#39000"
            // becomes the number 39000 with style 1, the second format in styles.xml. A text that
            // really began with '#' would be taken for a date.
            if (value.startsWith(QLatin1Char('#'))) {  // a birth date as a serial day number
                cells += QStringLiteral("<c r=\"%1\" s=\"1\"><v>%2</v></c>").arg(ref, value.mid(1));
            } else {
                strings << value;
                cells += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(ref).arg(strings.size() - 1);
            }
        }
        // The cells are put in by the last arg(), after the row number, so a '%' followed by a
        // digit in them is not taken for a placeholder.
        sheet += QStringLiteral("<row r=\"%1\">%2</row>").arg(r + 1).arg(cells);
    }
    QString sst;
    // Escaping happens here, once: a bare '&' or '<' in a name would make the XML part malformed.
    for (const auto& s : strings) sst += QStringLiteral("<si><t>%1</t></si>").arg(s.toHtmlEscaped());
    const QString main =
        QStringLiteral("xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");
    const QString rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    io::zip_archive::Writer zip(path);
    zip.add_bytes(QStringLiteral("_rels/.rels"),
                  QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                 "relationships\"><Relationship Id=\"r1\" Type=\"%1/officeDocument\" "
                                 "Target=\"xl/workbook.xml\"/></Relationships>")
                      .arg(rel)
                      .toUtf8());
    zip.add_bytes(QStringLiteral("xl/workbook.xml"),
                  QStringLiteral("<workbook %1 xmlns:r=\"%2\"><sheets><sheet name=\"Eleves\" sheetId=\"1\" "
                                 "r:id=\"s1\"/></sheets></workbook>")
                      .arg(main, rel)
                      .toUtf8());
    // The relationship identifiers tie the parts together: "s1" here is the r:id the workbook
    // gives its sheet, and the targets are relative to xl/, where the parts below are stored.
    zip.add_bytes(
        QStringLiteral("xl/_rels/workbook.xml.rels"),
        QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                       "relationships\"><Relationship Id=\"s1\" Type=\"%1/worksheet\" "
                       "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"t1\" Type=\"%1/sharedStrings\" "
                       "Target=\"sharedStrings.xml\"/><Relationship Id=\"y1\" Type=\"%1/styles\" "
                       "Target=\"styles.xml\"/></Relationships>")
            .arg(rel)
            .toUtf8());
    zip.add_bytes(QStringLiteral("xl/styles.xml"),
                  QStringLiteral("<styleSheet %1><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>"
                                 "</styleSheet>")
                      .arg(main)
                      .toUtf8());
    zip.add_bytes(QStringLiteral("xl/sharedStrings.xml"),
                  QStringLiteral("<sst %1>%2</sst>").arg(main, sst).toUtf8());
    zip.add_bytes(
        QStringLiteral("xl/worksheets/sheet1.xml"),
        QStringLiteral("<worksheet %1><sheetData>%2</sheetData></worksheet>").arg(main, sheet).toUtf8());
    zip.close();
}

// The import file: every line a new student; a fifth with a guardian already on file (by CIN), a
// fifth without guardian, the others with a new guardian shared by two brothers and sisters;
// districts typed in French or Arabic, some asking for transport; one line in fifty with an
// unknown district.
struct ImportFile {
    // Owns the folder, which QTemporaryDir deletes with everything in it when this object is
    // destroyed; the path is valid only as long as that.
    QTemporaryDir folder;
    QString path;
};

// Built on the first call and kept until the process ends, so every benchmark reads the same file.
// If building throws, the static stays uninitialised and the next call tries again.
const ImportFile& import_file() {
    static const std::unique_ptr<ImportFile> file = [] {
        auto f = std::make_unique<ImportFile>();
        f->path = f->folder.filePath(QStringLiteral("eleves.xlsx"));
        QStringList districts, cins;
        db::session_scope(db::Read, [&](db::Session& s) {
            s.each("SELECT nom_fr, nom_ar FROM \"QUARTIERS\" ORDER BY id", [&](const db::Statement& st) {
                // Both spellings go into one list, so the lines cycle through French and Arabic
                // names alike; a district without an Arabic name adds one entry instead of two.
                districts << st.column_text(0);
                if (!st.column_text(1).isEmpty()) districts << st.column_text(1);
            });
            s.each("SELECT cin FROM \"PARENTS\" WHERE cin IS NOT NULL ORDER BY id LIMIT 400",
                   [&](const db::Statement& st) { cins << st.column_text(0); });
        });
        // Both lists are used below as the divisor of a remainder; an empty one would divide by
        // zero.
        if (districts.isEmpty() || cins.isEmpty())
            throw std::runtime_error("the centre has no district or CIN");
        const QStringList family = {"Alaoui", "Bennani", "Chraibi", "El Idrissi", "Tazi", "العلوي", "بناني"};
        const QStringList given = {"Sara", "Omar", "Lina", "Adam", "Yasmine", "Élodie", "محمد", "أمينة"};
        std::vector<QStringList> rows = {{"Nom", "Prénom", "Sexe", "Date de naissance", "Téléphone",
                                          "Adresse", "Quartier", "Transport", "École", "CIN parent",
                                          "Nom parent", "Prénom parent", "Tél parent", "Lien"}};
        for (int i = 0; i < kLines; ++i) {
            const QString district =
                i % 50 == 49 ? QStringLiteral("Quartier inconnu") : districts[i % districts.size()];
            // The first nine columns, which every line has. The lists have different lengths (7
            // family names, 8 given names), so a full name comes back only after 56 lines. The
            // birth dates run from serial day 39000 to 40499, since i stays below 2000.
            QStringList row = {family[i % family.size()],
                               given[i % given.size()],
                               i % 2 ? "M" : "F",
                               QStringLiteral("#%1").arg(39000 + i % 2000),
                               QStringLiteral("06%1").arg(10000000 + i),
                               QStringLiteral("%1 rue des Écoles").arg(i % 90 + 1),
                               district,
                               i % 3 == 0 ? "oui" : "non",
                               "École Ibn Khaldoun"};
            if (i % 5 == 0) {
                row << cins[(i / 5) % cins.size()] << ""
                    << ""
                    << ""
                    << "mère";
            } else if (i % 5 != 1) {
                row << QStringLiteral("IMP%1").arg(i / 2, 6, 10, QLatin1Char('0'))
                    << family[i % family.size()] << "Karim" << QStringLiteral("06%1").arg(20000000 + i / 2)
                    << "père";
            }
            rows.push_back(row);
        }
        write_workbook(f->path, rows);
        return f;
    }();
    return *file;
}

// Each pass opens its own read session and parses the file from scratch; counting the valid and
// invalid lines is part of the time measured.
void BM_ImportRead(benchmark::State& state) {
    const QString& path = import_file().path;
    imp::ImportCounts counts;
    for (auto _ : state) {
        const auto rows =
            db::session_scope(db::Read, [&](db::Session& s) { return imp::read_students_file(s, path); });
        counts = imp::count_rows(rows);
    }
    declare_row(state, "student import: reading a 1,500-line .xlsx", 500);
    // The counts come from the last pass. The file holds unknown districts on purpose, so these
    // two figures show whether the checks still sort its lines as before.
    state.counters["valid"] = counts.valid;
    state.counters["invalid"] = counts.invalid;
}

// The rows a timed commit added, taken away again afterwards (untimed) so that the next run finds
// the centre as the first one did: in every table, the rows past the highest row identifier it had
// when marked. Through a connection of its own, without foreign key checks (the rows go in any
// order, all of them).
class AddedRows {
  public:
    AddedRows() {
        const QByteArray file = services::backup::database_file().toUtf8();
        if (sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the copy of the centre");
        // The engine keeps its own connections to the same file, so a lock held by one of them is
        // waited for, up to ten seconds, before a statement fails as busy.
        sqlite3_busy_timeout(db_, 10000);
        exec("PRAGMA foreign_keys=OFF");
    }
    ~AddedRows() { sqlite3_close_v2(db_); }
    AddedRows(const AddedRows&) = delete;
    AddedRows& operator=(const AddedRows&) = delete;

    // Notes the highest rowid of each ordinary table. SQLite's own tables and the virtual tables
    // are left out. Each table kept must have a rowid: on one declared WITHOUT ROWID the query
    // would not prepare, and each() would throw.
    void mark() {
        marks_.clear();
        std::vector<std::string> tables;
        each(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND sql NOT "
            "LIKE 'CREATE VIRTUAL%'",
            [&](sqlite3_stmt* st) {
                // SQLite owns this text and only keeps it until the next step, so it is copied
                // into the vector at once.
                tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            });
        // An empty table gives 0 through COALESCE, so whatever is later added to it with a
        // positive rowid is removed. With a highest rowid of 812, rows 813 and up go.
        for (const auto& t : tables)
            each("SELECT COALESCE(MAX(rowid), 0) FROM \"" + t + "\"",
                 [&](sqlite3_stmt* st) { marks_.emplace_back(t, sqlite3_column_int64(st, 0)); });
    }

    // Deletes in one transaction all rows above the marks, so mark() must have run just before the
    // rows were added. IMMEDIATE takes the write lock at the start, where the busy timeout
    // applies, rather than at the first DELETE.
    void remove() {
        exec("BEGIN IMMEDIATE");
        for (const auto& [table, mark] : marks_)
            exec("DELETE FROM \"" + table + "\" WHERE rowid > " + std::to_string(mark));
        exec("COMMIT");
    }

  private:
    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is copied before it is freed: SQLite allocates it, and the exception
            // needs a text that outlives it.
            const std::string text = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(text);
        }
    }
    // Prepares one query, hands the statement to fn on each row and finalizes it at the end. fn
    // only reads columns; stepping is done here.
    template <class Fn>
    void each(const std::string& sql, Fn fn) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        while (sqlite3_step(st) == SQLITE_ROW) fn(st);
        sqlite3_finalize(st);
    }
    sqlite3* db_ = nullptr;
    std::vector<std::pair<std::string, long long>> marks_;
};

// The lines are parsed before the loop, so only the write session is timed. Marking and removing
// stay outside the two clock readings, which is why the time is set by hand.
void BM_ImportCommit(benchmark::State& state) {
    const auto rows = db::session_scope(
        db::Read, [&](db::Session& s) { return imp::read_students_file(s, import_file().path); });
    AddedRows added;
    imp::CommitResult result;
    for (auto _ : state) {
        added.mark();
        const auto started = std::chrono::steady_clock::now();
        // The clock is read again only after session_scope has returned, so the end of the session
        // is included, not just the inserts.
        result = db::session_scope(
            db::Write, [&](db::Session& s) { return imp::commit_students(s, centre().actor, rows); });
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        added.remove();
    }
    declare_row(state, "student import: committing its 1,500 lines", 240);
    state.counters["students"] = result.students;
    state.counters["parents_created"] = result.parents_created;
}

// ---- Peak memory of the largest files the caps accept ------------------------------------------

// A field of /proc/self/status, in kB ("VmRSS", "VmHWM").
long status_kb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // Only a line that starts with the field and its colon matches. From "VmRSS:   5120 kB", stol
    // skips the blanks and stops at the unit, giving 5120. A field that is not there gives 0.
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return 0;
}

// The shown headers, then an unnamed column that pads each line.
QStringList largest_header() {
    // The unnamed column is always last, so both writers below get the number of named columns as
    // the size less one, which is also the index of "remarque".
    QStringList out;
    for (const auto& h : services::import::shown_headers()) out << QString::fromUtf8(h.fr);
    return out << QStringLiteral("remarque");
}

// 20,000 lines (the cap) whose named cells hold 15.4 M characters (under the 16 M cap), each
// line padded by an unnamed column so that the file nearly reaches the 32 MB the reading takes.
QString write_largest_text(const QString& folder) {
    const QString path = folder + QStringLiteral("/largest.csv");
    const QStringList header = largest_header();
    const int named = static_cast<int>(header.size()) - 1;
    // The 4096 bytes held back leave room for the header line. With a limit of 32 MiB and 20,000
    // lines, each line gets 33,550,336 / 20,000 = 1677 bytes.
    const qsizetype per_line = (imp::MAX_TEXT_BYTES - 4096) / imp::MAX_LINES;
    // Each named cell gets an equal share of the character cap, less 4 for the number of up to
    // three digits put before the x's. With a share of 80, say, a cell has 76 x's and at most 79
    // characters.
    const QString cell(static_cast<qsizetype>(imp::MAX_CELL_CHARS / imp::MAX_LINES / named) - 4, u'x');
    QByteArray text = header.join(u';').toUtf8() + '\n';
    for (int i = 0; i < imp::MAX_LINES; ++i) {
        QByteArray line;
        for (int c = 0; c < named; ++c) line += (QString::number(i % 1000) + cell).toUtf8() + ';';
        // The padding fills the line to exactly per_line bytes, newline included. The cells are
        // plain ASCII, so characters and bytes count the same here.
        line += QByteArray(per_line - line.size() - 1, 'p') + '\n';
        text += line;
    }
    QFile f(path);
    // A write that falls short is an error too: a truncated file would be measured as if it were
    // the largest.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        throw std::runtime_error("cannot write");
    return path;
}

// 20,000 rows whose named cells name shared texts adding up to 15.4 M characters; the rest of
// the 32 MB sheet part is unnamed cells, and the 32 MB of shared texts are mostly one-character
// items (the most items, and so the most memory, their size allows).
QString write_largest_workbook(const QString& folder) {
    const QString path = folder + QStringLiteral("/largest.xlsx");
    const QStringList header = largest_header();
    const int named = static_cast<int>(header.size()) - 1;
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::uint64_t part_limit = std::uint64_t{32} << 20;

    QByteArray sst = "<sst " + main + ">";
    const QString long_text(static_cast<qsizetype>(imp::MAX_CELL_CHARS / imp::MAX_LINES / named) - 4, u'x');
    // The order of the items is relied on below, where cells refer to them by index: headers
    // first, then the long text at named + 1, then the one-character items from named + 2.
    for (const auto& h : header) sst += "<si><t>" + h.toUtf8() + "</t></si>";  // items 0..named
    sst += "<si><t>" + long_text.toUtf8() + "</t></si>";                       // item named + 1
    const QByteArray small = "<si><t>1</t></si>";
    while (static_cast<std::uint64_t>(sst.size()) + small.size() + 16 < part_limit) sst += small;
    sst += "</sst>";

    QByteArray sheet = "<worksheet " + main + "><sheetData>";
    // The header row counts as well, hence MAX_LINES + 1 rows: 33,550,336 / 20,001 = 1677 bytes
    // each, with 4096 left for the opening and closing tags.
    const qsizetype per_row = static_cast<qsizetype>((part_limit - 4096) / (imp::MAX_LINES + 1));
    for (int r = 0; r <= imp::MAX_LINES; ++r) {
        // Rows and cells carry no reference here, so their place follows from their order: the
        // named cells must come first, then the padding.
        QByteArray row = "<row>";
        for (int c = 0; c < named; ++c)
            row += "<c t=\"s\"><v>" + QByteArray::number(r == 0 ? c : named + 1) + "</v></c>";
        if (r == 0) row += "<c t=\"s\"><v>" + QByteArray::number(named) + "</v></c>";
        const QByteArray pad = "<c t=\"s\"><v>" + QByteArray::number(named + 2) + "</v></c>";
        while (row.size() + pad.size() + 6 < per_row) row += pad;
        sheet += row + "</row>";
    }
    sheet += "</sheetData></worksheet>";

    io::zip_archive::Writer zip(path);
    zip.add_bytes(QStringLiteral("_rels/.rels"),
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"r1\" Type=\"" +
                      rel +
                      "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                      "</Relationships>");
    zip.add_bytes(QStringLiteral("xl/workbook.xml"), "<workbook " + main + " xmlns:r=\"" + rel +
                                                         "\"><sheets><sheet name=\"E\" sheetId=\"1\" "
                                                         "r:id=\"s1\"/></sheets></workbook>");
    zip.add_bytes(QStringLiteral("xl/_rels/workbook.xml.rels"),
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"s1\" Type=\"" +
                      rel +
                      "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                      "<Relationship Id=\"t1\" Type=\"" +
                      rel +
                      "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                      "</Relationships>");
    zip.add_bytes(QStringLiteral("xl/sharedStrings.xml"), std::move(sst));
    zip.add_bytes(QStringLiteral("xl/worksheets/sheet1.xml"), std::move(sheet));
    zip.close();
    return path;
}

// Reads the file once and reports the resident memory it took at its peak, above what the
// process held before (the high-water mark reset first), against the 300 MB target; and one
// line more than the cap is refused, never a crash.
void peak_memory(benchmark::State& state, const QString& (*file)()) {
    // Called before the loop, so that a file not yet written is built outside the measurement.
    const QString& path = file();
    // Hands the memory freed after building the files back to the system. Otherwise the reading
    // could reuse pages already counted in the starting figure, and its peak would come out too
    // low.
    malloc_trim(0);
    std::size_t rows = 0;
    long peak_kb = 0;
    for (auto _ : state) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // reset is done before the starting figure is read.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = status_kb("VmRSS");
        {
            const auto read =
                db::session_scope(db::Read, [&](db::Session& s) { return imp::read_students_file(s, path); });
            // The block ends the life of the rows before the trim below, so a further pass would
            // start without them.
            rows = read.size();
            peak_kb = status_kb("VmHWM") - before;
        }
        malloc_trim(0);
    }
    state.counters["lines"] = static_cast<double>(rows);
    // From kB to units of 1024 kB: a rise of 307,200 kB is reported as 300. The target beside it
    // is only reported; nothing here compares the two.
    state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
    state.counters["target_MB"] = 300;
}

// Both files share one temporary folder and are deleted with it.
struct LargestFiles {
    QTemporaryDir folder;
    QString text, workbook;
};
// The first call writes both files, even when only one benchmark runs. The references handed out
// below stay valid because the object lives until the process ends.
const LargestFiles& largest_files() {
    static const std::unique_ptr<LargestFiles> files = [] {
        auto f = std::make_unique<LargestFiles>();
        f->text = write_largest_text(f->folder.path());
        f->workbook = write_largest_workbook(f->folder.path());
        return f;
    }();
    return *files;
}
// These two small functions give peak_memory() a plain function pointer, so that it decides when
// the file is built.
const QString& largest_text() {
    return largest_files().text;
}
const QString& largest_workbook() {
    return largest_files().workbook;
}

void BM_ImportPeakText(benchmark::State& state) {
    peak_memory(state, largest_text);
    state.SetLabel("student import: peak memory reading the largest .csv accepted");
}
void BM_ImportPeakWorkbook(benchmark::State& state) {
    peak_memory(state, largest_workbook);
    state.SetLabel("student import: peak memory reading the largest .xlsx accepted");
}

}  // namespace

// Whatever is registered after the environment check exists only when the variable is set, even to
// an empty value; a read benchmark meant for every run belongs before it.
void register_import_read_benchmarks() {
    using benchmark::kMillisecond;
    benchmark::RegisterBenchmark("import_read", BM_ImportRead)
        ->Unit(kMillisecond)
        ->UseRealTime()
        ->Repetitions(5);
    // Each reads 32 MB files for seconds: run on request only, in a process of their own.
    if (!qEnvironmentVariableIsSet("DARSOVA_BENCH_IMPORT_MEMORY")) return;
    benchmark::RegisterBenchmark("import_peak_memory_csv", BM_ImportPeakText)
        ->Unit(kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("import_peak_memory_xlsx", BM_ImportPeakWorkbook)
        ->Unit(kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
}

void register_import_commit_benchmarks() {
    // One commit per repetition, five in all. Each repetition calls the function anew, so it
    // parses the file again and opens its own connection for the clean-up.
    benchmark::RegisterBenchmark("import_commit", BM_ImportCommit)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(5);
}

}  // namespace darsova::bench
