#pragma once
// The screens' tour that scripts/screens.sh asks for: with DARSOVA_SCREENS_DIR set, the program
// signs in with DARSOVA_SCREENS_LOGIN ("user:password"), maximises its window, walks every view of
// it (walk_window), saves a picture of the whole screen for each view into that folder, then a
// student's and a driver's files, a roll call of a class, the registration wizard's groups, Qt's
// file and print dialogs and two long messages as the message boxes show them, writes index.txt (file, page
// key, tab titles, and under each line what does not fit there, see window_fit.h) and closes. Without the
// variable nothing of it exists.
class QApplication;

namespace darsova::ui::screen_tour {

// Installs the tour on the application when DARSOVA_SCREENS_DIR is set; true then.
bool install_if_asked(QApplication& app);

}  // namespace darsova::ui::screen_tour
