// The document frame on large lists, each beside its floor measured in the same process:
//   darsova_bench_documents [--rows-scale=N] [Google Benchmark flags]
// - a student list of 1,500 rows as a PDF, A4 landscape, in French and in Arabic, against raw
//   QPdfWriter text drawing of the same cells (fixed column widths, one drawText per cell, the
//   header row drawn again on each page);
// - a payments journal of 15,000 rows exported to Excel, against raw libxlsxwriter writes of the
//   same cells (same workbook options, one write per cell, no checks, no measuring).
// --rows-scale multiplies both row counts. The memory runs (memory_*_x<scale>, one per process)
// report rss_growth_mb: the process's peak resident memory while the document is written above
// what it held before (its rows already generated).
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "darsova/i18n/translation.h"
#include "darsova/reports/excel.h"
#include "darsova/reports/pdf_base.h"
#include "process_memory.h"

namespace darsova::bench {

namespace {

namespace pdf = reports::pdf_base;
namespace excel = reports::excel;

// Multiplies both row counts, and must be set before the first call of students() or journal():
// each builds its rows once and keeps them, so a later change would not reach them. A scale of 4
// gives 6,000 students and 60,000 payments.
int g_scale = 1;
constexpr int STUDENTS = 1500;
// An .xlsx sheet holds 1,048,576 rows, header included, so 69 is the largest scale whose payments
// (1,035,000) fit on one sheet.
constexpr int PAYMENTS = 15000;

// Created at the first call and deleted with its contents when the process exits normally. The
// benchmarks share it, so each output keeps its own file name; repetitions of one benchmark
// overwrite the same file.
QTemporaryDir& out_dir() {
    static QTemporaryDir dir;
    return dir;
}

// A small deterministic generator, so that every run lays out the same texts.
struct Lcg {
    // The fixed seed makes each new Lcg yield the same sequence. The state wraps modulo 2^64,
    // which is well defined for an unsigned type.
    unsigned long long s = 20240901;
    // Returns a value from 0 to n - 1; n must be positive. The shift drops the low 33 bits, which
    // repeat with short periods in a generator of this kind, and leaves 31 bits, so the result
    // fits an int.
    int next(int n) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((s >> 33) % static_cast<unsigned long long>(n));
    }
};

// One generated list in two forms with the same row order: rows feeds the document frame, texts
// feeds the raw drawing. Both must hold the same cells, or the two timings would no longer compare
// like with like.
struct StudentList {
    QStringList headers;
    std::vector<pdf::Row> rows;
    std::vector<QStringList> texts;  // the same cells as the floor draws them
};

// Builds the list for one language on its first call and returns the kept one afterwards, so the
// reference stays valid between benchmarks. Callers fetch it before their timed loop, which keeps
// generation out of the measurement.
const StudentList& students(bool arabic) {
    static std::unique_ptr<StudentList> lists[2];
    auto& list = lists[arabic ? 1 : 0];
    if (list) return *list;
    list = std::make_unique<StudentList>();
    const char* first_fr[] = {"Ahmed",         "Fatima Zahra", "Youssef", "Sara",
                              "Mohamed Amine", "Khadija",      "Omar",    "Salma"};
    const char* last_fr[] = {"Alaoui",  "Benali",  "El Idrissi", "Tazi",
                             "Bennani", "Chraibi", "Ouazzani",   "Fassi Fihri"};
    const char* first_ar[] = {"أحمد", "فاطمة الزهراء", "يوسف", "سارة", "محمد أمين", "خديجة", "عمر", "سلمى"};
    const char* last_ar[] = {"العلوي", "بنعلي",    "الإدريسي", "التازي",
                             "بناني",  "الشرايبي", "الوزاني",  "الفاسي الفهري"};
    const char* level_fr[] = {"1re année collège", "2e année collège", "3e année collège", "Tronc commun"};
    const char* level_ar[] = {"الأولى إعدادي", "الثانية إعدادي", "الثالثة إعدادي", "الجذع المشترك"};
    const char* district_fr[] = {"Saiss", "Narjiss", "Zouagha", "Atlas", "Médina"};
    const char* district_ar[] = {"سايس", "النرجس", "زواغة", "الأطلس", "المدينة"};
    // The same index is used for either language, so each French array and its Arabic counterpart
    // need equal lengths. The bounds passed to rnd.next below (8, 8, 4 and 5) are those lengths
    // written out, and must change with the arrays.
    const auto pick = [](const char* const* fr, const char* const* ar, int i, bool a) {
        return QString::fromUtf8(a ? ar[i] : fr[i]);
    };
    // The eight headers follow the order of the cells built below. The raw drawing also divides
    // the page width by this count, so a column added to one must be added to the other.
    list->headers = arabic
                        ? QStringList{QString::fromUtf8("الرمز"),        QString::fromUtf8("الاسم العائلي"),
                                      QString::fromUtf8("الاسم الشخصي"), QString::fromUtf8("تاريخ الازدياد"),
                                      QString::fromUtf8("المستوى"),      QString::fromUtf8("الهاتف"),
                                      QString::fromUtf8("ولي الأمر"),    QString::fromUtf8("الحي")}
                        : QStringList{"Code",
                                      "Nom",
                                      QString::fromUtf8("Prénom"),
                                      "Date de naissance",
                                      "Niveau",
                                      QString::fromUtf8("Téléphone"),
                                      "Parent",
                                      "Quartier"};
    // Both languages start from the same seed and draw with the same bounds, so row i picks the
    // same indexes in French and in Arabic; only the texts differ.
    Lcg rnd;
    for (int i = 0; i < STUDENTS * g_scale; ++i) {
        const QString last = pick(last_fr, last_ar, rnd.next(8), arabic);
        // A braced list is evaluated left to right, so the draws happen in column order and moving
        // a cell changes the texts after it. Codes are padded to at least five digits (i = 0 gives
        // E-00001). Days stop at 28 so that they exist in every month, and years run from 2008 to
        // 2015. The parent reuses the pupil's family name.
        QStringList cells{QString("E-%1").arg(i + 1, 5, 10, QChar('0')),
                          last,
                          pick(first_fr, first_ar, rnd.next(8), arabic),
                          QString("%1/%2/20%3")
                              .arg(1 + rnd.next(28), 2, 10, QChar('0'))
                              .arg(1 + rnd.next(12), 2, 10, QChar('0'))
                              .arg(8 + rnd.next(8), 2, 10, QChar('0')),
                          pick(level_fr, level_ar, rnd.next(4), arabic),
                          QString("06 %1 %2 %3 %4")
                              .arg(rnd.next(100), 2, 10, QChar('0'))
                              .arg(rnd.next(100), 2, 10, QChar('0'))
                              .arg(rnd.next(100), 2, 10, QChar('0'))
                              .arg(rnd.next(100), 2, 10, QChar('0')),
                          pick(first_fr, first_ar, rnd.next(8), arabic) + ' ' + last,
                          pick(district_fr, district_ar, rnd.next(5), arabic)};
        pdf::Row row;
        // The cells are copied into the row first, because the list itself is moved into texts
        // just after.
        for (const auto& c : cells) row.emplace_back(c);
        list->rows.push_back(std::move(row));
        list->texts.push_back(std::move(cells));
    }
    return *list;
}

struct Journal {
    QStringList headers;
    std::vector<excel::Row> rows;
};

// Built once and kept, like the student lists, and shared by the export and its floor, so both
// write identical values.
const Journal& journal() {
    static std::unique_ptr<Journal> j;
    if (j) return *j;
    j = std::make_unique<Journal>();
    j->headers = {"Date",
                  QString::fromUtf8("N° reçu"),
                  QString::fromUtf8("Élève"),
                  "Payeur",
                  "Montant",
                  "Mode",
                  QString::fromUtf8("Référence"),
                  "Caissier",
                  "Remarque"};
    const char* names[] = {"Ahmed Alaoui", "Fatima Zahra Benali",   "Youssef El Idrissi",
                           "سارة التازي",  "Mohamed Amine Bennani", "خديجة الشرايبي"};
    const char* modes[] = {"ESPECES", "CHEQUE", "VIREMENT"};
    Lcg rnd;
    for (int i = 0; i < PAYMENTS * g_scale; ++i) {
        const int mode = rnd.next(3);
        // The cells mix types: dates from 2024-09-01 to 2025-06-27, amounts from 50.00 to 1549.99,
        // texts and empty values. A cash payment (mode 0) has no reference and draws no number for
        // one, which shifts the sequence for what follows. About one remark in ten begins with
        // "=", the sign that opens a formula in a spreadsheet, though it is meant as text.
        j->rows.push_back(
            {QDate(2024, 9, 1).addDays(rnd.next(300)), QString("RC2025%1").arg(i + 1, 6, 10, QChar('0')),
             QString::fromUtf8(names[rnd.next(6)]), QString::fromUtf8(names[rnd.next(6)]),
             Decimal::from_mantissa(5000 + rnd.next(150000), 2), modes[mode],
             mode == 0 ? i18n::Value() : i18n::Value(QString("REF-%1").arg(rnd.next(1000000))), "caissier",
             rnd.next(10) == 0 ? i18n::Value("=payé en deux fois") : i18n::Value()});
    }
    return *j;
}

void report_memory(benchmark::State& state, long before_kb) {
    // VmHWM is the peak resident size Linux reports in kB. A peak of 251,200 kB over a starting
    // 200,000 kB gives 50 MB.
    state.counters["rss_growth_mb"] = static_cast<double>(status_kb("VmHWM") - before_kb) / 1024.0;
}

// ---- Student list PDF -----------------------------------------------------------------------------

void student_list_pdf(benchmark::State& state, bool arabic, bool memory = false) {
    // The language is set before the title and table are built, and put back to French at the end
    // so that an Arabic run does not carry over into the benchmarks after it.
    i18n::set_language(arabic ? "ar" : "fr");
    const StudentList& list = students(arabic);
    const QString path = out_dir().filePath(arabic ? "students_ar.pdf" : "students_fr.pdf");
    // Taken after the rows exist, so that their memory counts in the starting figure and not in
    // the growth.
    const long before = reset_peak_kb();
    for (auto _ : state) {
        // A new story is needed for each iteration because build() is handed the story by move.
        pdf::Story story;
        story.push_back(std::make_unique<pdf::Paragraph>(
            pdf::esc(arabic ? QString::fromUtf8("لائحة التلاميذ 2024-2025")
                            : QString::fromUtf8("Liste des élèves 2024-2025")),
            pdf::styles().title));
        story.push_back(pdf::data_table(list.headers, list.rows));
        pdf::build(path, std::move(story), true);
    }
    if (memory) report_memory(state, before);
    i18n::set_language("fr");
}

// The same cells drawn with no frame at all: fixed widths, one drawText each, a new page every
// 28 rows with the header drawn again.
void student_list_pdf_floor(benchmark::State& state, bool arabic) {
    const StudentList& list = students(arabic);
    const QString path = out_dir().filePath(arabic ? "floor_ar.pdf" : "floor_fr.pdf");
    // Fonts are registered and looked up before the loop, so the floor times only the writing and
    // drawing.
    pdf::register_fonts();
    const QFont font = pdf::document_font(pdf::FONT(), pdf::CELL_PT);
    const QFont bold = pdf::document_font(pdf::FONT_BOLD(), pdf::CELL_PT);
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one painter unit is one point, the unit in which the row height of
        // 19 is expressed. Size, orientation, margins and resolution are set before the painter
        // starts, so that they hold from the first page.
        writer.setResolution(72);
        QPainter p(&writer);
        // Margins of 5 mm on both sides leave 287 of the 297 mm of a landscape A4 page, shared
        // equally: 35.875 mm for each of eight columns. Column 0 is at the left in Arabic too.
        const double left = pdf::mm(5), width = pdf::mm(287) / list.headers.size(), row_h = 19;
        const auto draw_row = [&](const QStringList& cells, double y) {
            for (qsizetype c = 0; c < cells.size(); ++c)
                p.drawText(QRectF(left + c * width, y, width, row_h), Qt::AlignCenter | Qt::TextWordWrap,
                           cells[c]);
        };
        double y = 0;
        for (std::size_t r = 0; r < list.texts.size(); ++r) {
            // The header and 28 rows take 29 x 19 = 551 points, which with the 5 mm top margin
            // (about 14) stays within the page height of about 595. The painter already opened the
            // first page, hence no newPage() for row 0. At scale 1 the 1,500 rows fill 54 pages,
            // the last with 16 rows.
            if (r % 28 == 0) {
                if (r > 0) writer.newPage();
                p.setFont(bold);
                // The assignment inside the call resets y to the top margin; each row below then
                // advances y before it is drawn, so the first one lands just under the header.
                draw_row(list.headers, y = pdf::mm(5));
                p.setFont(font);
            }
            draw_row(list.texts[r], y += row_h);
        }
    }
}

void BM_StudentListPdfFr(benchmark::State& state) {
    student_list_pdf(state, false);
}
void BM_StudentListPdfFrFloor(benchmark::State& state) {
    student_list_pdf_floor(state, false);
}
void BM_StudentListPdfAr(benchmark::State& state) {
    student_list_pdf(state, true);
}
void BM_StudentListPdfArFloor(benchmark::State& state) {
    student_list_pdf_floor(state, true);
}

// ---- Payments journal Excel ---------------------------------------------------------------------

void payments_excel(benchmark::State& state, bool memory) {
    // The journal is generated before the peak is reset and before the loop, so neither the time
    // nor the memory figure includes it.
    const Journal& j = journal();
    const QString path = out_dir().filePath("payments.xlsx");
    const services::Actor actor{1, "bench", "Bench", "ADMIN", {"documents.exporter"}};
    const long before = reset_peak_kb();
    for (auto _ : state) excel::export_table(actor, path, "Paiements", j.headers, j.rows);
    if (memory) report_memory(state, before);
}

void BM_PaymentsExcel(benchmark::State& state) {
    payments_excel(state, false);
}

void BM_PaymentsExcelFloor(benchmark::State& state) {
    const Journal& j = journal();
    // Held in a variable because the library receives a bare pointer into these bytes on each
    // iteration.
    const QByteArray path = QFile::encodeName(out_dir().filePath("floor.xlsx"));
    for (auto _ : state) {
        lxw_workbook_options options{};
        // In this mode libxlsxwriter keeps only the current row in memory and flushes it when a
        // later one starts. Cells must therefore be written row by row: a write to an earlier row
        // would be lost, so the two loops below cannot be swapped.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Paiements");
        lxw_format* amount = workbook_add_format(wb);
        format_set_num_format(amount, "#,##0.00");
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "dd/mm/yyyy");
        for (qsizetype c = 0; c < j.headers.size(); ++c)
            worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), j.headers[c].toUtf8().constData(),
                                   nullptr);
        for (std::size_t r = 0; r < j.rows.size(); ++r) {
            // Sheet row 0 holds the headers, so journal row r goes to sheet row r + 1.
            const auto row_index = static_cast<lxw_row_t>(r + 1);
            for (std::size_t c = 0; c < j.rows[r].size(); ++c) {
                const auto& v = j.rows[r][c].variant();
                const auto col = static_cast<lxw_col_t>(c);
                // The stored type selects the writer: amounts and dates become numeric cells with
                // their display format (1549.99 shows as 1,549.99 under English settings). A value
                // holding none of the three types tested, such as an empty one, writes nothing and
                // leaves the cell blank.
                if (const auto* d = std::get_if<Decimal>(&v)) {
                    worksheet_write_number(ws, row_index, col, d->to_double(), amount);
                } else if (const auto* day = std::get_if<QDate>(&v)) {
                    lxw_datetime dt{day->year(), day->month(), day->day(), 0, 0, 0};
                    worksheet_write_datetime(ws, row_index, col, &dt, date);
                } else if (const auto* t = std::get_if<QString>(&v)) {
                    // Written as a string, so a remark beginning with "=" stays text and is not
                    // turned into a formula.
                    worksheet_write_string(ws, row_index, col, t->toUtf8().constData(), nullptr);
                }
            }
        }
        // Assembles and writes the file, then frees the workbook with its sheet and formats. It
        // belongs inside the timed loop, and none of those pointers may be used after it.
        workbook_close(wb);
    }
}

// Whole-document runs: one iteration each, five repetitions for a median.
void configure(benchmark::internal::Benchmark* b) {
    // A single iteration makes each repetition the time of one whole document. Wall-clock time
    // also counts waiting on the disk, which CPU time would leave out.
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
}
// Memory runs: one document in a process of its own (run one per process: the allocator keeps
// what a first document freed, so a second one would show no growth).
void once(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1)->UseRealTime();
}

// These registrations run before main, so their names cannot carry the row scale: pdf_students_fr
// keeps its name whatever --rows-scale says.
BENCHMARK(BM_StudentListPdfFr)->Name("pdf_students_fr")->Apply(configure);
BENCHMARK(BM_StudentListPdfFrFloor)->Name("pdf_students_fr_floor")->Apply(configure);
BENCHMARK(BM_StudentListPdfAr)->Name("pdf_students_ar")->Apply(configure);
BENCHMARK(BM_StudentListPdfArFloor)->Name("pdf_students_ar_floor")->Apply(configure);
BENCHMARK(BM_PaymentsExcel)->Name("excel_payments")->Apply(configure);
BENCHMARK(BM_PaymentsExcelFloor)->Name("excel_payments_floor")->Apply(configure);

}  // namespace

}  // namespace darsova::bench

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // The option is taken out of the arguments here because the benchmark library would report
        // it as unrecognized. Zero, a negative number or text that is not a number all end up as a
        // scale of 1.
        if (std::strncmp(argv[i], "--rows-scale=", 13) == 0)
            darsova::bench::g_scale = std::max(1, std::atoi(argv[i] + 13));
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    // Qt needs an application object before fonts are used and text is drawn, so it is created
    // ahead of the benchmarks and lives until main returns.
    QGuiApplication app(argc, argv);
    // Named after the row scale, so that the results of several memory runs can be read together.
    const std::string scale = "_x" + std::to_string(darsova::bench::g_scale);
    // Registered at run time because the name depends on the parsed scale: --rows-scale=4 gives
    // memory_pdf_students_ar_x4. Select one memory run per process with --benchmark_filter;
    // otherwise the documents written earlier would distort its growth figure.
    benchmark::RegisterBenchmark(("memory_pdf_students_ar" + scale).c_str(), [](benchmark::State& s) {
        darsova::bench::student_list_pdf(s, true, true);
    })->Apply(darsova::bench::once);
    benchmark::RegisterBenchmark(("memory_excel_payments" + scale).c_str(), [](benchmark::State& s) {
        darsova::bench::payments_excel(s, true);
    })->Apply(darsova::bench::once);
    // Removes the flags it knows from args and lowers n to match, so whatever remains after the
    // program name is unknown and ends the program with code 2 before anything is measured.
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
