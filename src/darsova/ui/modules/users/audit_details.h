#pragma once
// The details of an audit record as one readable line: the stored JSON object's members in their
// stored order, each as "key : value" joined by ", ". A key reads in the user's words where the
// catalogue has them ("audit.fields." + key), else as stored. Values stay as stored but for
// yes or no in words for a boolean, the dash for none or an empty text, a change {"avant",
// "apres"} as its two values, and lists and nested objects (their keys read likewise) between
// parentheses. In Arabic the line reads from right to left with its Arabic punctuation, each
// Latin key or value kept left to right, Arabic text as written. Text that is not a JSON object is
// shown as stored.
#include <QString>
#include <optional>

namespace darsova::ui::users {

QString details_line(const std::optional<QString>& raw);

}  // namespace darsova::ui::users
