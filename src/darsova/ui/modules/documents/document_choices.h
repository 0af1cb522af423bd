#pragma once
// The choice lists of the print centre's parameters, by name: each name a parameter's source
// gives (document_registry.h) finds the reader of its entries. Fixed at build time; the readers
// read afresh at every call.
#include <QString>
#include <optional>

#include "darsova/services/documents/print_choices.h"

namespace darsova::ui::documents {

using services::documents::Entries;
using ChoiceLoader = Entries (*)(db::Session&);

// The loader of the list of that name ("year", "level", ... "category"), or nullptr.
ChoiceLoader choice_loader(const QString& source);
// The 15 list names, in order.
const std::vector<const char*>& choice_names();

}  // namespace darsova::ui::documents
