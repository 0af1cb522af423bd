#pragma once
// What a check of the source found, one finding a line, for its failure message.
#include <string>
#include <vector>

namespace darsova::testing {

inline std::string one_per_line(const std::vector<std::string>& findings) {
    std::string text;
    for (const auto& f : findings) text += f + "\n";
    return text;
}

}  // namespace darsova::testing
