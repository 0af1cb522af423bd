#pragma once
// The string literals of a C++ source text with its comments left out, for the tests that check
// what the program's code names by its text (permission codes, stored statuses).
#include <QString>
#include <map>
#include <vector>

namespace darsova::testing {

struct Literal {
    QString text;         // between the quotes, escapes as written
    int line = 0;         // from 1
    qsizetype begin = 0;  // of the literal's prefix or opening quote
};

struct ScannedSource {
    QString code;  // the text with every comment blanked out, lines kept
    QString bare;  // code with every string and character literal blanked out as well
    std::vector<Literal> literals;
};

ScannedSource scan_source(const QString& text);

// The text of every .cpp and .h file below the folder, by path.
std::map<QString, QString> source_files(const QString& folder);

}  // namespace darsova::testing
