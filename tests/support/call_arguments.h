#pragma once
// The arguments of a call as written in a source text, for the tests that follow what the
// program's code passes to the journal (its actions, its tables).
#include <QString>
#include <QStringList>

namespace darsova::testing {

// The arguments of the call (or the members of the brace list) whose opening bracket ends at
// `open`, split at its top-level commas and trimmed; quoted text is taken as it stands.
QStringList call_arguments(const QString& text, qsizetype open);

}  // namespace darsova::testing
