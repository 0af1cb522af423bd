// Prints the one table of the benchmark run, with pass or fail on every line, from the JSON
// results that the environment names (DARSOVA_BENCH_ROWS: the rows every benchmark declares itself,
// as "X1:X5" pairs of files or folders, "X1:X5:X10" where the ten-times centre ran too;
// DARSOVA_BENCH_DOCUMENTS: the document frame) and, given as arguments, those of the shared table's
// benchmarks on each centre:
//   darsova_bench_report [TABLE_X1.json TABLE_X5.json]
// Each line is one target: the absolute targets on the large and on the five-times centre (the
// large centre's own there unless the row declares another), the rows measured against a floor of
// the same run, the peaks of memory, and the growth from one centre to the other (at most about six
// times for five times the data, 2.2 times from the five-times to the ten-times centre). A measured
// row that declares no target is printed as failed, and so is a benchmark that stopped with an
// error in any of its runs. Exits with 1 when a target is missed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

// Median wall-clock milliseconds (or, for the memory line, the counter) by benchmark name.
struct Results {
    std::map<std::string, double> median_ms;
    std::map<std::string, double> counters;
    // The row a benchmark declares itself (see "Adding a row" in bench/README.md): its operation
    // (the label), its target in milliseconds and, for a document or an export, the ratio allowed
    // over the benchmark named <name>_floor.
    std::map<std::string, std::string> labels;
    // Benchmarks that stopped with an error (SkipWithError) in some run, with its message: such a
    // run measured nothing, and its row fails rather than showing a time of zero.
    std::map<std::string, std::string> errors;
};

double to_ms(double value, const std::string& unit) {
    if (unit == "ns") return value / 1e6;
    if (unit == "us") return value / 1e3;
    if (unit == "s") return value * 1e3;
    return value;
}

double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// What one or more result files hold of each benchmark, before the medians are taken.
struct Samples {
    std::map<std::string, std::vector<double>> runs;     // every repetition, in milliseconds
    std::map<std::string, std::vector<double>> medians;  // medians of runs reported as aggregates only
    std::map<std::string, std::vector<double>> counters;
    std::map<std::string, std::string> labels;
    std::map<std::string, std::string> errors;
};

void read_file(const std::filesystem::path& path, Samples& out) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    // Google Benchmark writes NaN and infinities (the spread of a constant counter), which JSON has
    // no word for: they are read as null and left out.
    static const std::regex not_a_number(R"(:\s*-?(NaN|nan|inf|Infinity))");
    const Json doc = Json::parse(std::regex_replace(text.str(), not_a_number, ": null"));
    for (const auto& b : doc.at("benchmarks")) {
        const std::string name = b.at("name").get<std::string>();
        const std::string base = name.substr(0, name.find('/'));
        const std::string type = b.value("run_type", "iteration");
        if (b.contains("label") && !b.at("label").get<std::string>().empty())
            out.labels[base] = b.at("label").get<std::string>();
        if (b.value("error_occurred", false)) {
            out.errors[base] = b.value("error_message", "stopped with an error");
            continue;
        }
        const bool median = type == "aggregate" && b.value("aggregate_name", "") == "median";
        if (!median && type != "iteration") continue;
        const double time = to_ms(b.at("real_time").get<double>(), b.value("time_unit", "ns"));
        (median ? out.medians : out.runs)[base].push_back(time);
        for (const char* counter : {"peak_rss_mb", "rss_growth_mb", "target_ms", "target_x5_ms", "target_mb",
                                    "target_x5_mb", "floor_limit", "floor_x5", "p99_ms", "p99_floor_limit",
                                    "no_growth", "info_only", "work_ms", "heap_mb", "target_x10_ms"})
            if (b.contains(counter) && b.at(counter).is_number())
                out.counters[base + "." + counter].push_back(b.at(counter).get<double>());
    }
}

// One result file, or a folder of them (the interleaved runs of run.sh): each benchmark's median
// over every repetition found, each counter's median.
Results load(const char* path) {
    Samples samples;
    if (std::filesystem::is_directory(path)) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) read_file(file, samples);
    } else {
        read_file(path, samples);
    }
    Results r;
    for (const auto& [base, runs] : samples.runs) r.median_ms[base] = median_of(runs);
    for (const auto& [base, medians] : samples.medians)
        if (!r.median_ms.count(base)) r.median_ms[base] = median_of(medians);
    for (const auto& [key, values] : samples.counters) r.counters[key] = median_of(values);
    r.labels = samples.labels;
    r.errors = samples.errors;
    return r;
}

struct Line {
    std::string operation;
    std::string centre;
    std::string median;
    std::string target;
    double ratio;  // measured against the limit below
    double limit;
    bool strict;         // "<" rather than "<="
    bool error = false;  // the benchmark stopped with an error: nothing was measured
    bool passed() const { return !error && (strict ? ratio < limit : ratio <= limit); }
};

std::string fmt(const char* format, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

std::string ms(double value) {
    return value < 1 ? fmt("%.3f ms", value) : (value < 100 ? fmt("%.2f ms", value) : fmt("%.0f ms", value));
}

// A target as it was declared: a target under a millisecond (a fifth of one, say) keeps its digits
// rather than printing as "< 0 ms".
std::string target_text(double value, const char* unit) {
    return fmt("< %g ", value) + unit;
}

double need(const std::map<std::string, double>& m, const std::string& key, const char* which) {
    const auto it = m.find(key);
    if (it == m.end()) throw std::runtime_error("no result for " + key + " in the " + which + " run");
    return it->second;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 1 && argc != 3) {
        std::fprintf(stderr, "usage: darsova_bench_report [TABLE_X1.json TABLE_X5.json]\n");
        return 2;
    }
    std::vector<Line> lines;
    try {
        const auto scaling = [&](const std::string& operation, double m1, double m5,
                                 const std::string& median) {
            lines.push_back({operation, "x5 / x1", median, "<= 6x the x1 time", m5 / m1, 6, false});
        };
        // A benchmark that stopped with an error on a centre fails there, whatever its other runs.
        const auto stopped = [&](const Results& r, const char* centre) {
            for (const auto& [key, message] : r.errors) {
                const auto label = r.labels.find(key);
                lines.push_back({label == r.labels.end() ? key : label->second, centre, "-",
                                 "runs to its end (" + message + ")", 0, 0, false, true});
            }
        };

        if (argc == 3) {
            // The shared table against its floors measured in the same run: at most twice each.
            const Results t1 = load(argv[1]);
            const Results t5 = load(argv[2]);
            stopped(t1, "x1");
            stopped(t5, "x5");
            struct Floored {
                const char* key;
                const char* floor_key;
                const char* operation;
                const char* floor;
            };
            const Floored floored[] = {
                {"table_fill", "table_fill_floor", "shared table filled with the unpaid list",
                 "a plain QTableWidget"},
                {"table_filter", "table_filter_floor", "shared table filtered by one word", "a plain scan"},
            };
            for (const auto& f : floored) {
                const double m1 = need(t1.median_ms, f.key, "table x1"),
                             b1 = need(t1.median_ms, f.floor_key, "table x1");
                const double m5 = need(t5.median_ms, f.key, "table x5"),
                             b5 = need(t5.median_ms, f.floor_key, "table x5");
                lines.push_back({f.operation, "x1", ms(m1),
                                 "<= 2x " + std::string(f.floor) + " (" + ms(b1) + ")", m1 / b1, 2, false});
                lines.push_back({f.operation, "x5", ms(m5),
                                 "<= 2x " + std::string(f.floor) + " (" + ms(b5) + ")", m5 / b5, 2, false});
                scaling(f.operation, m1, m5, ms(m5));
            }
        }

        // The document frame, when DARSOVA_BENCH_DOCUMENTS names the JSON results of
        // darsova_bench_documents (separated by spaces): the student list PDF and the payments Excel
        // export against their raw floors measured in the same run, and the memory one document
        // takes with twice the rows (at most twice as much).
        if (const char* docs = std::getenv("DARSOVA_BENCH_DOCUMENTS"); docs && *docs) {
            Results d;
            std::istringstream files(docs);
            for (std::string file; files >> file;) {
                const Results one = load(file.c_str());
                stopped(one, "documents");
                d.median_ms.insert(one.median_ms.begin(), one.median_ms.end());
                d.counters.insert(one.counters.begin(), one.counters.end());
            }
            struct Floored {
                const char* key;
                const char* operation;
                const char* floor;
                double limit;
            };
            const Floored floored[] = {
                {"pdf_students_fr", "student list PDF, 1,500 rows, French, A4 landscape", "raw QPdfWriter",
                 3},
                {"pdf_students_ar", "student list PDF, 1,500 rows, Arabic, A4 landscape", "raw QPdfWriter",
                 3},
                {"excel_payments", "payments journal Excel export, 15,000 rows", "raw libxlsxwriter", 2},
            };
            for (const auto& f : floored) {
                const double m = need(d.median_ms, f.key, "documents");
                const double b = need(d.median_ms, std::string(f.key) + "_floor", "documents");
                lines.push_back({f.operation, "rows x1", ms(m),
                                 fmt("<= %.0fx ", f.limit) + f.floor + " (" + ms(b) + ")", m / b, f.limit,
                                 false});
            }
            const std::pair<const char*, const char*> grown[] = {
                {"memory_pdf_students_ar", "memory of one student list PDF (Arabic)"},
                {"memory_excel_payments", "memory of one payments Excel export"},
            };
            for (const auto& [key, operation] : grown) {
                const double g1 = need(d.counters, std::string(key) + "_x1.rss_growth_mb", "documents x1");
                const double g2 = need(d.counters, std::string(key) + "_x2.rss_growth_mb", "documents x2");
                lines.push_back({operation, "rows x1", fmt("%.1f MB", g1), "-", 0, 1, false});
                lines.push_back({operation, "x2 / x1", fmt("%.1f MB", g2), "<= 2x the x1 growth",
                                 g2 / std::max(g1, 0.1), 2, false});
            }
        }

        // Every other benchmark declares its own row, in the result files that DARSOVA_BENCH_ROWS
        // names as "X1.json:X5.json" pairs (or single files) separated by spaces: the target on the
        // large centre and on the five-times one (its own when declared, else the same), the ratio
        // over its floor measured in the same run (and its 99th percentile over the floor's), a peak
        // of memory against its targets, then the growth from one centre to the other. A benchmark
        // that declares none of these is a line of its own that fails: every measured row has a
        // target.
        if (const char* rows = std::getenv("DARSOVA_BENCH_ROWS"); rows && *rows) {
            std::istringstream pairs(rows);
            for (std::string pair; pairs >> pair;) {
                const auto colon = pair.find(':');
                const auto colon10 = colon == std::string::npos ? colon : pair.find(':', colon + 1);
                const Results r1 = load(pair.substr(0, colon).c_str());
                const std::optional<Results> r5 =
                    colon == std::string::npos
                        ? std::nullopt
                        : std::optional<Results>(load(pair.substr(colon + 1, colon10 - colon - 1).c_str()));
                const std::optional<Results> r10 =
                    colon10 == std::string::npos
                        ? std::nullopt
                        : std::optional<Results>(load(pair.substr(colon10 + 1).c_str()));
                stopped(r1, "x1");
                if (r5) stopped(*r5, "x5");
                if (r10) stopped(*r10, "x10");
                for (const auto& [key, m1] : r1.median_ms) {
                    const auto counter = [&](const Results& r, const std::string& name,
                                             const char* what) -> std::optional<double> {
                        const auto it = r.counters.find(name + "." + what);
                        return it == r.counters.end() ? std::nullopt : std::optional<double>(it->second);
                    };
                    const auto target = counter(r1, key, "target_ms");
                    const auto limit = counter(r1, key, "floor_limit");
                    const auto target_mb = counter(r1, key, "target_mb");
                    const auto label = r1.labels.find(key);
                    const std::string operation = label == r1.labels.end() ? key : label->second;
                    const bool has5 = r5 && r5->median_ms.count(key);
                    const double m5 = has5 ? r5->median_ms.at(key) : 0;
                    if (!target && !limit && !target_mb) {
                        // A floor, or a first call on a cold database, is shown in its row's lines.
                        const auto base_of = [&](const std::string& end) {
                            const bool ends = key.size() > end.size() &&
                                              key.compare(key.size() - end.size(), end.size(), end) == 0;
                            return ends ? key.substr(0, key.size() - end.size()) : std::string();
                        };
                        const std::string floor_of = base_of("_floor"), cold_of = base_of("_cold");
                        if ((!floor_of.empty() && r1.median_ms.count(floor_of)) ||
                            (!cold_of.empty() && r1.median_ms.count(cold_of)))
                            continue;
                        if (counter(r1, key, "info_only")) {
                            lines.push_back({operation, "x1", ms(m1), "-", 0, 1, false});
                            continue;
                        }
                        lines.push_back({operation, "x1", ms(m1), "no target declared", 1, 0, true});
                        continue;
                    }
                    if (target_mb) {
                        // The resident total, with the program's own heap (anonymous memory) in it.
                        const auto mb = [&](const Results& r, double total) {
                            const auto heap = counter(r, key, "heap_mb");
                            return fmt("%.1f MB", total) +
                                   (heap ? fmt(" (heap %.1f MB)", *heap) : std::string());
                        };
                        const double p1 = counter(r1, key, "peak_rss_mb").value_or(0);
                        lines.push_back({operation, "x1", mb(r1, p1), target_text(*target_mb, "MB"),
                                         p1 / *target_mb, 1, true});
                        // The large centre's target holds on the five-times one unless the row
                        // declares one of its own there.
                        const double target5 = counter(r1, key, "target_x5_mb").value_or(*target_mb);
                        if (has5) {
                            const double p5 = counter(*r5, key, "peak_rss_mb").value_or(0);
                            lines.push_back({operation, "x5", mb(*r5, p5), target_text(target5, "MB"),
                                             p5 / target5, 1, true});
                            if (r10 && r10->median_ms.count(key) && p5 > 0) {
                                const double p10 = counter(*r10, key, "peak_rss_mb").value_or(0);
                                lines.push_back({operation, "x10 / x5", mb(*r10, p10), "<= 2.2x the x5 peak",
                                                 p10 / p5, 2.2, false});
                            }
                        }
                        continue;
                    }
                    if (target) {
                        lines.push_back(
                            {operation, "x1", ms(m1), target_text(*target, "ms"), m1 / *target, 1, true});
                        const auto p99 = counter(r1, key, "p99_ms");
                        if (p99 && !counter(r1, key, "p99_floor_limit"))
                            lines.push_back({operation + " (p99)", "x1", ms(*p99), "-", 0, 1, false});
                        // Its first call with the database file dropped from the page cache, unless
                        // that call declares a target of its own (then it is a row of its own).
                        if (const auto cold = r1.median_ms.find(key + "_cold");
                            cold != r1.median_ms.end() && !counter(r1, key + "_cold", "target_ms"))
                            lines.push_back({operation + " (first call, cold cache)", "x1", ms(cold->second),
                                             "-", 0, 1, false});
                    }
                    if (limit) {
                        const double f1 = need(r1.median_ms, key + "_floor", pair.c_str());
                        lines.push_back({operation, "x1", ms(m1),
                                         fmt("<= %.0fx floor", *limit) + " (" + ms(f1) + ")", m1 / f1, *limit,
                                         false});
                        // Its tail against the floor's tail, when asked.
                        if (const auto p99_limit = counter(r1, key, "p99_floor_limit")) {
                            const double p = counter(r1, key, "p99_ms").value_or(0);
                            const double fp = counter(r1, key + "_floor", "p99_ms").value_or(0);
                            lines.push_back({operation + " (p99)", "x1", ms(p),
                                             fmt("<= %.1fx floor p99", *p99_limit) + " (" + ms(fp) + ")",
                                             fp > 0 ? p / fp : 1e9, *p99_limit, false});
                        }
                        // On the five-times centre a document's floor draws the same lines while the
                        // document reads five times the data: its growth line is what is asked there.
                        // A floor doing the same work as its row on both centres (billing's inserts)
                        // is compared on both.
                        if (counter(r1, key, "floor_x5") && has5) {
                            const double f5 = need(r5->median_ms, key + "_floor", pair.c_str());
                            lines.push_back({operation, "x5", ms(m5),
                                             fmt("<= %.0fx floor", *limit) + " (" + ms(f5) + ")", m5 / f5,
                                             *limit, false});
                            // And on the ten-times centre, when the row and its floor ran there.
                            if (r10 && r10->median_ms.count(key) && r10->median_ms.count(key + "_floor")) {
                                const double m10 = r10->median_ms.at(key);
                                const double f10 = r10->median_ms.at(key + "_floor");
                                lines.push_back({operation, "x10", ms(m10),
                                                 fmt("<= %.0fx floor", *limit) + " (" + ms(f10) + ")",
                                                 m10 / f10, *limit, false});
                            }
                        }
                    }
                    // A busy centre reaches the five-times size within a few years: the large
                    // centre's target holds there too, unless the row declares one of its own (a
                    // document held to its floor may declare only that one), and the growth line
                    // below comes beside it, never instead of it.
                    if (const auto target5 = counter(r1, key, "target_x5_ms"); has5 && (target || target5)) {
                        const double t5 = target5.value_or(target.value_or(0));
                        lines.push_back({operation, "x5", ms(m5), target_text(t5, "ms"), m5 / t5, 1, true});
                    }
                    if (has5 && counter(r1, key, "no_growth").value_or(0) == 0)
                        scaling(operation, m1, m5, ms(m5));
                    // The heaviest rows also ran on the ten-times centre: twice the data of the
                    // five-times one, at most 2.2 times its time. A row whose figure is a bound the
                    // same on every centre (the window's longest gap) grows by its whole action.
                    if (has5 && r10 && r10->median_ms.count(key)) {
                        const auto work5 = counter(*r5, key, "work_ms");
                        const auto work10 = counter(*r10, key, "work_ms");
                        const bool by_work = work5 && work10 && *work5 > 0;
                        const double a = by_work ? *work5 : m5;
                        const double b = by_work ? *work10 : r10->median_ms.at(key);
                        lines.push_back({operation + (by_work ? " (whole action)" : ""), "x10 / x5", ms(b),
                                         "<= 2.2x the x5 time", a > 0 ? b / a : 1e9, 2.2, false});
                        // A growth rule adds to an absolute target, never replaces it.
                        if (const auto target10 = counter(r1, key, "target_x10_ms")) {
                            const double m10 = r10->median_ms.at(key);
                            lines.push_back({operation, "x10", ms(m10), target_text(*target10, "ms"),
                                             m10 / *target10, 1, true});
                        }
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "darsova_bench_report: %s\n", e.what());
        return 2;
    }

    std::size_t w_op = 9, w_c = 6, w_m = 6, w_t = 6;
    for (const auto& l : lines) {
        w_op = std::max(w_op, l.operation.size());
        w_c = std::max(w_c, l.centre.size());
        w_m = std::max(w_m, l.median.size());
        w_t = std::max(w_t, l.target.size());
    }
    const auto row = [&](const std::string& a, const std::string& b, const std::string& c,
                         const std::string& d, const std::string& e, const std::string& f) {
        std::printf("| %-*s | %-*s | %*s | %-*s | %6s | %-4s |\n", static_cast<int>(w_op), a.c_str(),
                    static_cast<int>(w_c), b.c_str(), static_cast<int>(w_m), c.c_str(), static_cast<int>(w_t),
                    d.c_str(), e.c_str(), f.c_str());
    };
    row("operation", "centre", "median", "target", "ratio", "pass");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(w_op + 2, '-').c_str(),
                std::string(w_c + 2, '-').c_str(), std::string(w_m + 2, '-').c_str(),
                std::string(w_t + 2, '-').c_str(), std::string(8, '-').c_str(), std::string(6, '-').c_str());
    int missed = 0, targets = 0;
    for (const auto& l : lines) {
        if (l.target == "-") {  // a figure shown beside a target, not a target of its own
            row(l.operation, l.centre, l.median, l.target, "-", "-");
            continue;
        }
        ++targets;
        row(l.operation, l.centre, l.median, l.target, l.error ? "-" : fmt("%.2f", l.ratio),
            l.passed() ? "pass" : "FAIL");
        if (!l.passed()) ++missed;
    }
    std::printf("\n%d targets, %d missed\n", targets, missed);
    return missed ? 1 : 0;
}
