/*
 * Test support that writes groups and sessions through the services, makes a table unreachable for
 * failure tests, and reads the week grid back as the blocks a user would see. Hiding and restoring
 * a table must be paired, with the same name given to both. The modal guard works only while an
 * event loop runs, a dialog's own included.
 */
#include "timetable_support.h"

#include <QApplication>
#include <QDialog>

#include "darsova/ui/modules/timetable/timetable_grid.h"

namespace darsova::testing {

namespace {

[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_timetable");

}  // namespace

Id TimetableScreenTest::new_group(const QString& teacher_name, const QString& name) {
    services::pedagogy::NewGroupOptions options;
    if (!name.isEmpty()) options.nom = name;
    return group(annee, niveau, math, teacher(teacher_name), 20, options);
}

Id TimetableScreenTest::add_session(Id group_id, Id room_id, int day, QTime start, QTime end) {
    return write([&](db::Session& s) {
        return services::pedagogy::save_session(s, actor, group_id, room_id, day, start, end, kSlotFrom,
                                                kSlotTo)
            .id;
    });
}

void TimetableScreenTest::hide_table(const char* table) {
    // GONE is the one parking name, so a second table cannot be hidden before the first is
    // restored.
    write([&](db::Session& s) { s.exec(std::string("ALTER TABLE \"") + table + "\" RENAME TO GONE"); });
}

void TimetableScreenTest::restore_table(const char* table) {
    write([&](db::Session& s) { s.exec(std::string("ALTER TABLE GONE RENAME TO \"") + table + "\""); });
}

ModalGuard::ModalGuard() : timer_(new QTimer) {
    // A zero interval fires whenever the event loop is idle, even inside a dialog's exec(), which
    // would otherwise never return.
    timer_->setInterval(0);
    QObject::connect(timer_, &QTimer::timeout, [this] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++opened;
            dialog->reject();
        }
    });
    timer_->start();
}

ModalGuard::~ModalGuard() {
    delete timer_;
}

std::vector<ShownBlock> shown_blocks(const QTableWidget* grid) {
    std::vector<ShownBlock> out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem* item = grid->item(r, c);
            if (!item) continue;
            // Covered by a block above it in the same column: the user cannot see it.
            bool covered = false;
            // A block at row 2 spanning 3 covers rows 3 and 4 (2 + 3 > 4) but not row 5.
            for (int above = 0; above < r; ++above)
                if (grid->item(above, c) && above + grid->rowSpan(above, c) > r) covered = true;
            if (covered) continue;
            ShownBlock b{r, c, grid->rowSpan(r, c), {}, item->text()};
            // An item without session data still yields a block, with no ids.
            for (const QVariant& id : item->data(ui::timetable::SESSIONS_ROLE).toList())
                b.ids.push_back(id.toLongLong());
            out.push_back(std::move(b));
        }
    }
    return out;
}

std::vector<Id> shown_sessions(const QTableWidget* grid) {
    std::vector<Id> out;
    for (const auto& b : shown_blocks(grid)) out.insert(out.end(), b.ids.begin(), b.ids.end());
    return out;
}

}  // namespace darsova::testing
