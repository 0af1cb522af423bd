#pragma once
// The raw floor of the list documents: their texts drawn top to bottom at fixed widths, one
// drawText per text, with no table frame. What any PDF of these texts costs at least.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "darsova/database/engine.h"

namespace darsova::bench {

// A cell of several lines takes as many rows; a page is started when the next row would pass the
// bottom margin.
void draw_list_floor(const QString& path, const QString& title, const std::vector<QStringList>& lines,
                     bool landscape = false);

// The raw floor of a document that lists lines: each line (its texts joined by two spaces; the k-th
// line of each cell of a row of several lines) one drawText at a point, in the cells' font and
// size, spread evenly over `pages` pages, the number the document itself takes.
void draw_line_floor(const QString& path, const QString& title, const std::vector<QStringList>& lines,
                     int pages, bool landscape = false);
// The pages of a PDF file (0 when it cannot be read).
int pdf_pages(const QString& path);

// The folder, removed at exit, where the list documents and their floors are written.
QTemporaryDir& list_out_dir();

// Builds the document (journalled and committed) once per timed run into `file`; its floor is
// "<name>_floor" and it may cost at most 3 times that.
using ListWriter = std::function<void(db::Session&, const QString&)>;
void list_document(benchmark::State& state, const char* file, const ListWriter& write, const char* label);

// The document's texts drawn raw into `file`: the centre's identity lines, then `headers` (when
// given), then what `read` gives (the document's placeholder row for an empty list). With
// `timed_read` they are read again in every timed run, in a read transaction of their own, for a
// document whose work is mostly the sums it prints rather than the rows it lists.
void list_floor(benchmark::State& state, const char* file, const QString& title, const QStringList& headers,
                const std::function<std::vector<QStringList>(db::Session&)>& read, bool landscape = false,
                bool timed_read = false);

// The document's texts (as list_floor reads them, beforehand) drawn by draw_line_floor over as many
// pages as `document` takes, built once untimed to count them.
void line_floor(benchmark::State& state, const char* file, const QString& title, const QStringList& headers,
                const std::function<std::vector<QStringList>(db::Session&)>& read,
                const std::function<void(db::Session&, const QString&)>& document, bool landscape = false);

}  // namespace darsova::bench

// A list document's row and its floor's, with the same iterations.
#define DARSOVA_LIST_DOC(fn, name, iters)                                                        \
    BENCHMARK(fn)->Name(name)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(iters); \
    BENCHMARK(fn##Floor)                                                                         \
        ->Name(name "_floor")                                                                    \
        ->Unit(benchmark::kMillisecond)                                                          \
        ->Repetitions(5)                                                                         \
        ->Iterations(iters)

namespace darsova::bench {}  // namespace darsova::bench
