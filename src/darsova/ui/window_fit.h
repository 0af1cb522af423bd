#pragma once
// What does not fit in the view the main window shows, read from the widgets' geometry: the page
// needing a sideways scroll bar, a list whose columns run past its width, an action button not
// wholly in sight (cut at an edge, or below the fold of the page's scroll area), a navigation entry
// out of sight, an action bar (a flow of buttons) on more than one row. The screens' tour writes
// these beside its pictures; the layout tests require none.
#include <QString>
#include <QStringList>

class QWidget;

namespace darsova::ui {

class MainWindow;

// Drawn whole: shown, and inside each widget it sits in up to its window (scroll areas' viewports
// included, so nothing of it is below the fold or past an edge).
bool wholly_in_sight(const QWidget* w);

// One line per misfit of the window's current view, naming the widget ("button «Rouvrir» cut").
QStringList misfits(const MainWindow& w);

}  // namespace darsova::ui
