/*
 * Finds the counter chips and the teacher grid of the attendance tabs for the tests, and starts
 * the application they need. A chip is looked up by its translated caption, then its value label
 * by name; the grid's rows come from the model behind its table. A lookup that fails records a
 * test failure and throws, so callers never get a null pointer.
 */
#include "attendance_support.h"

#include <gtest/gtest.h>

#include <QTableView>

#include "darsova/i18n/translation.h"

namespace darsova::testing {
namespace {

// Initialised for its effect alone; nothing reads the pointer.
[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_attendance");

}  // namespace

ui::attendance::StatChip* chip(const QWidget& tab, const char* caption_key) {
    const QString caption = i18n::tr(caption_key);
    // All matches are gathered, not just the first, so that a caption shown twice is noticed.
    std::vector<ui::attendance::StatChip*> found;
    for (auto* c : tab.findChildren<ui::attendance::StatChip*>())
        if (c->caption() == caption) found.push_back(c);
    if (found.size() == 1) return found.front();
    const std::string what = std::to_string(found.size()) + " chips captioned \"" + caption.toStdString() +
                             "\" (" + caption_key + ") under " + tab.metaObject()->className();
    ADD_FAILURE() << what;
    throw MissingChild(what);
}

QLabel* chip_value(const ui::attendance::StatChip& chip) {
    return child<QLabel>(chip, "ChipValue");
}

QString chip_text(const QWidget& tab, const char* caption_key) {
    return chip_value(*chip(tab, caption_key))->text();
}

const ui::attendance::TeacherAbsenceModel* teacher_grid(const ui::attendance::TeacherAbsencesTab& tab) {
    const auto* table = child<QTableView>(tab, "teacher_absences_table");
    if (const auto* model = qobject_cast<const ui::attendance::TeacherAbsenceModel*>(table->model()))
        return model;
    ADD_FAILURE() << "the teacher-absence table shows no TeacherAbsenceModel";
    // ADD_FAILURE does not stop the test, so the throw does.
    throw MissingChild("the teacher-absence table shows no TeacherAbsenceModel");
}

std::vector<std::int64_t> listed_teachers(const ui::attendance::TeacherAbsencesTab& tab) {
    std::vector<std::int64_t> out;
    for (const auto& row : teacher_grid(tab)->rows()) out.push_back(row.id);
    return out;
}

}  // namespace darsova::testing
