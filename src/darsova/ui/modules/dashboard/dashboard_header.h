#pragma once
// The dashboard's banner: the centre's name, the school year as a pill and today's date, with a
// button whose click the page connects to its reload.
#include <QFrame>

class QLabel;
class QPushButton;

namespace darsova::ui::dashboard {

class DashboardHeader : public QFrame {
    Q_OBJECT
  public:
    explicit DashboardHeader(QWidget* parent = nullptr);

    // Empty texts show "dashboard.centre_unnamed" and "dashboard.no_year"; the date is the
    // program's today at the call.
    void set_info(const QString& centre, const QString& year);

  signals:
    // The reload button was clicked.
    void refresh_clicked();

  private:
    // The theme paints them by their object names ("DashCentre"...); tests find them by their own.
    QLabel* centre = nullptr;        // own name "dashboard_centre"
    QLabel* year = nullptr;          // "dashboard_year"
    QLabel* today = nullptr;         // "dashboard_today"
    QPushButton* refresh = nullptr;  // "dashboard_refresh"
};

}  // namespace darsova::ui::dashboard
