#pragma once
// The lines of a source tree that a check forbids: every .cpp and .h file below a folder, read
// recursively as it is, line by line, for the checks that a layer holds no kind of code it must not.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace darsova::testing {

struct LineFinding {
    std::string file;  // relative to the folder read, with '/' between its parts
    int line = 0;      // from 1
    std::string text;
};

// Every line that one of the patterns matches, once however many match it.
std::vector<LineFinding> lines_matching(const std::filesystem::path& root,
                                        const std::vector<std::regex>& patterns);

// The findings as "file:line: text" lines, for a failure's message.
std::string listed(const std::vector<LineFinding>& findings);

}  // namespace darsova::testing
