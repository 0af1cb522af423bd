#pragma once
// The dashboard's banner: the centre's name, the school year as a pill and today's date, with a
// button the page connects to its reload.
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

    QLabel* centre = nullptr;
    QLabel* year = nullptr;
    QLabel* today = nullptr;
    QPushButton* refresh = nullptr;
};

}  // namespace darsova::ui::dashboard
