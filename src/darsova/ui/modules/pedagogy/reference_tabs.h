#pragma once
// The reference tabs of the pedagogy page that are plain lists beside a form: cycles, levels,
// subjects, rooms and districts. Each is a RefTab whose three functions read and write through the
// pedagogy service with the page's actor. Nothing is deleted: a row is retired by clearing its
// active box.
#include <QString>

#include "darsova/ui/components/ref_tab.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::pedagogy {

// "common.yes" or "common.no", the active columns' text.
QString yes_no(bool v);

components::RefTab* cycles_tab(components::AppContext& ctx, bool can_edit, QWidget* parent);
components::RefTab* levels_tab(components::AppContext& ctx, bool can_edit, QWidget* parent);
components::RefTab* subjects_tab(components::AppContext& ctx, bool can_edit, QWidget* parent);
components::RefTab* rooms_tab(components::AppContext& ctx, bool can_edit, QWidget* parent);
components::RefTab* districts_tab(components::AppContext& ctx, bool can_edit, QWidget* parent);

}  // namespace darsova::ui::pedagogy
