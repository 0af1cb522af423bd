/*
 * Pushes a wait cursor on Qt's application-wide override stack and pops it again, so nested
 * objects unwind in pairs.
 */
#include "darsova/ui/components/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace darsova::ui::components {

BusyCursor::BusyCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace darsova::ui::components
