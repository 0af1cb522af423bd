#pragma once
// The heading and the tabs of a person's file (a student's, a driver's, a salaried person's),
// found by name (the file keeps them to itself); a name the file does not carry fails the test
// (MissingChild).
#include <QLabel>
#include <QTabWidget>

#include "darsova/ui/components/person_file.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

// The heading, the theme's "PageTitle", by its own name.
inline QLabel* file_header(const ui::components::PersonFile& file) {
    return child<QLabel>(file, "file_header");
}
// One tab per section, in the order the file declares them.
inline QTabWidget* file_tabs(const ui::components::PersonFile& file) {
    return child<QTabWidget>(file, "FileTabs");
}

}  // namespace darsova::testing
