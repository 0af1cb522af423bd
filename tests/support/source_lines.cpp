/*
 * Walks a folder, searches each line of its .h and .cpp files for a set of regular expressions and
 * formats the hits. The search is purely textual: comments and strings match too, and a construct
 * split over two lines is never seen whole.
 */
#include "support/source_lines.h"

#include <algorithm>
#include <fstream>

#include "support/findings.h"

namespace darsova::testing {

std::vector<LineFinding> lines_matching(const std::filesystem::path& root,
                                        const std::vector<std::regex>& patterns) {
    std::vector<LineFinding> out;
    // The iteration order is unspecified, so the files' findings come in no fixed order; within
    // one file they ascend by line.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (std::any_of(patterns.begin(), patterns.end(),
                            [&](const std::regex& pattern) { return std::regex_search(line, pattern); }))
                out.push_back({std::filesystem::relative(entry.path(), root).generic_string(), number, line});
        }
    }
    return out;
}

std::string listed(const std::vector<LineFinding>& findings) {
    std::vector<std::string> lines;
    lines.reserve(findings.size());
    for (const auto& f : findings) lines.push_back(f.file + ":" + std::to_string(f.line) + ": " + f.text);
    return one_per_line(lines);
}

}  // namespace darsova::testing
