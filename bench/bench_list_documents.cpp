// The print centre's students lists, teachers list and printable timetable on a generated centre,
// linked into darsova_bench_pages. Each document is built, journalled and committed (its file put
// in place), against its _floor: the same texts drawn with raw QPdfWriter (one drawText each,
// fixed widths, texts read beforehand). The students list of the active year is held to twice a
// floor of one drawText per line, on both centres, and declares its 2 s target on the five-times
// centre.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <functional>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/reports/student_list_reports.h"
#include "darsova/reports/teacher_list_reports.h"
#include "darsova/reports/timetable_reports.h"
#include "darsova/services/students/printed_lists.h"
#include "list_floor.h"

namespace darsova::bench {

namespace {

namespace pdf = reports::pdf_base;
namespace sl = reports::student_list_reports;
namespace tlist = reports::teacher_list_reports;
namespace ttr = reports::timetable_reports;

// Turns a row of typed values into the strings a floor draws, one for one and in the same order,
// so columns stay aligned with their headers.
QStringList texts(const std::vector<i18n::Value>& values) {
    QStringList out;
    for (const auto& v : values) out << v.text();
    return out;
}

// The filters are given by position: the active year, then four left empty. The floor below uses
// the same ones; if they differed, the two would not cover the same students.
void BM_StudentsList(benchmark::State& state) {
    list_document(
        state, "eleves.pdf",
        [](db::Session& s, const QString& path) {
            sl::students_list_pdf(s, path, centre().actor, {centre().year_id, {}, {}, {}, {}});
        },
        "students list PDF of the active year, journalled and committed");
    // These come on top of what list_document() sets, for this document alone. With a limit of 2,
    // a floor of 400 ms would allow the document 800 ms.
    state.counters["target_x5_ms"] = 2000;
    state.counters["floor_limit"] = 2;
    state.counters["floor_x5"] = 1;
}

// The same texts read beforehand, each row one drawText line over as many pages as the document
// takes: what a long list costs at least.
void BM_StudentsListFloor(benchmark::State& state) {
    // Both lambdas below capture this by value, so each has its own copy and none refers to a
    // local of this function.
    const sl::StudentFilters year{centre().year_id, {}, {}, {}, {}};
    line_floor(
        state, "eleves_floor.pdf", i18n::tr("reports.students_list"), {},
        [year](db::Session& s) {
            const auto data = sl::students_rows(s, year);
            // The header line gets a "#" in front and each row its number, counted from 1, so
            // every line has one cell more than students_rows() returns.
            std::vector<QStringList> lines{QStringList{QStringLiteral("#")} + data.headers};
            int n = 0;
            for (const auto& r : data.rows) lines.push_back(QStringList{QString::number(++n)} + texts(r));
            return lines;
        },
        [year](db::Session& s, const QString& path) { sl::students_list_pdf(s, path, centre().actor, year); },
        true);
}

// This report takes the year before the path, unlike the other three, and has no filter structure.
void BM_StudentsByDistrict(benchmark::State& state) {
    list_document(
        state, "quartiers.pdf",
        [](db::Session& s, const QString& path) {
            sl::students_by_district_pdf(s, centre().year_id, path, centre().actor);
        },
        "students by district PDF of the active year, journalled and committed");
}

// The grouped result is flattened into one list of lines: per district a title, the column
// headings, then its students. A district of three students gives five lines, and a year without
// any district gives none.
void BM_StudentsByDistrictFloor(benchmark::State& state) {
    list_floor(
        state, "quartiers_floor.pdf", i18n::tr("reports.students_by_district"), {},
        [](db::Session& s) {
            std::vector<QStringList> lines;
            for (const auto& [district, rows] :
                 services::students::printed_lists::students_by_district(s, centre().year_id)) {
                lines.push_back({district + QStringLiteral(" \u2014 ") + QString::number(rows.size())});
                lines.push_back({i18n::tr("students.code"), i18n::tr("parents.name"),
                                 i18n::tr("registrations.level"), i18n::tr("students.phone"),
                                 i18n::tr("finance.parent"), i18n::tr("parents.phone")});
                // The six cells follow the order of the headings above; a column added to one has
                // to be added to the other.
                for (const auto& r : rows)
                    lines.push_back({r.code, r.nom + QLatin1Char(' ') + r.prenom, r.niveau, r.telephone,
                                     r.parent, r.parent_tel});
            }
            return lines;
        },
        false);
}

void BM_TeachersList(benchmark::State& state) {
    list_document(
        state, "enseignants.pdf",
        [](db::Session& s, const QString& path) { tlist::teachers_list_pdf(s, path, centre().actor); },
        "teachers list PDF, journalled and committed");
}

// The headers and rows come from teachers_rows() and are passed on unchanged, without the
// numbering that the students list adds.
void BM_TeachersListFloor(benchmark::State& state) {
    list_floor(
        state, "enseignants_floor.pdf", i18n::tr("reports.teachers_list"), {},
        [](db::Session& s) {
            const auto data = tlist::teachers_rows(s);
            std::vector<QStringList> lines{data.headers};
            for (const auto& r : data.rows) lines.push_back(texts(r));
            return lines;
        },
        false);
}

void BM_Timetable(benchmark::State& state) {
    list_document(
        state, "edt.pdf",
        [](db::Session& s, const QString& path) {
            ttr::timetable_pdf(s, path, centre().actor, {centre().year_id, {}, {}, {}});
        },
        "printable timetable PDF of the active year, journalled and committed");
}

// Lays the grid out as a table, time slots down and days across. Five days and eight slots make
// nine lines of six cells, 54 in all, empty ones included.
void BM_TimetableFloor(benchmark::State& state) {
    list_floor(
        state, "edt_floor.pdf", i18n::tr("reports.timetable"), {},
        [](db::Session& s) {
            const auto grid = ttr::timetable_grid(s, {centre().year_id, {}, {}, {}});
            QStringList headers{i18n::tr("timetable.title")};
            // The day's number is part of the translation key, so day 1 is looked up as "days.1".
            for (int d : grid.days) headers << i18n::tr("days." + QString::number(d));
            std::vector<QStringList> lines{headers};
            for (const auto& slot : grid.time_slots) {
                QStringList row{slot};
                for (int d : grid.days) {
                    // The grid may lack an entry for a slot and day. It is looked up with find,
                    // and a missing one becomes an empty text so that later days keep their
                    // column. Several entries in one cell are joined with a dash on a line of its
                    // own between them.
                    const auto it = grid.cells.find({slot, d});
                    row << (it == grid.cells.end() ? QString()
                                                   : it->second.join(QStringLiteral("\n\u2014\n")));
                }
                lines.push_back(row);
            }
            return lines;
        },
        true);
}

}  // namespace

// Each function named here has a partner above with the same name plus "Floor"; keep the two names
// in step when renaming or adding a document.
DARSOVA_LIST_DOC(BM_StudentsList, "students_list_pdf", 3);
DARSOVA_LIST_DOC(BM_StudentsByDistrict, "students_by_district_pdf", 3);
DARSOVA_LIST_DOC(BM_TeachersList, "teachers_list_pdf", 10);
DARSOVA_LIST_DOC(BM_Timetable, "timetable_pdf", 5);

}  // namespace darsova::bench
