#include "attendance_support.h"

#include <gtest/gtest.h>

#include "darsova/i18n/translation.h"

namespace darsova::testing {
namespace {

[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_attendance");

}  // namespace

ui::attendance::StatChip* chip(const QWidget& tab, const char* caption_key) {
    const QString caption = i18n::tr(caption_key);
    std::vector<ui::attendance::StatChip*> found;
    for (auto* c : tab.findChildren<ui::attendance::StatChip*>())
        if (c->caption() == caption) found.push_back(c);
    if (found.size() == 1) return found.front();
    const std::string what = std::to_string(found.size()) + " chips captioned \"" + caption.toStdString() +
                             "\" (" + caption_key + ") under " + tab.metaObject()->className();
    ADD_FAILURE() << what;
    throw MissingChild(what);
}

}  // namespace darsova::testing
