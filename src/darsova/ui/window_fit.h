#pragma once
// What does not fit in the view the main window shows, read from the widgets' geometry: the page
// needing a sideways scroll bar, a list whose columns run past its width, an action button not
// wholly in sight (cut at an edge, or below the fold of the page's scroll area), a navigation entry
// out of sight, an action bar (a flow of buttons) on more than one row; and in a dialog, what its
// user would find cut. The screens' tour writes these beside its pictures; the layout tests
// require none.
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

// The same for a dialog as it stands on its screen: the dialog past the screen's usable area, a
// part scrolling sideways, a list whose columns run past its width, a column whose texts are cut
// while the dialog could still grow on its screen, a button not wholly in sight, a one-line label
// narrower than its text (it runs over the field beside it), a shortcut mark splitting an Arabic
// word (the same, as drawn), a title longer than the window manager's title bar shows.
QStringList dialog_misfits(const QWidget& dialog);

}  // namespace darsova::ui
