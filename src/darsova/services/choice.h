#pragma once
// An entry of a list offered on screen: the row's identifier and its text in the current
// language. Every reader that feeds a choice list returns these.
#include <QString>
#include <cstdint>

namespace darsova::services {

struct Choice {
    std::int64_t id = 0;
    QString label;
};

}  // namespace darsova::services
