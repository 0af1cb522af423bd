#pragma once
// The home page: the banner, the alerts, the indicator cards by section, the finance ring and the
// publisher's footer. Built without reading; each refresh reads, off the window's thread and in one
// read, the dashboard's figures, the publisher's two settings and the transport switch. The cards
// are made once and only moved between grid cells when the width calls for another number of
// columns.
#include <QWidget>
#include <map>
#include <utility>
#include <vector>

#include "darsova/services/dashboard/dashboard.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace darsova::ui::components {
class FinancePieCard;
}

namespace darsova::ui::dashboard {

class DashboardHeader;
class KpiCard;

class DashboardPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit DashboardPage(components::AppContext& ctx, QWidget* parent = nullptr);

    void refresh() override;

    // Card columns for a page width: 5 from 1350, 4 from 1050, 3 from 760, else 2; a width of 0
    // (not laid out yet) counts as 1200.
    static int columns_for(int width);
    // The count the cards were last placed in.
    int columns() const { return columns_; }
    // Places the cards for the current width; nothing moves when the count is unchanged, unless
    // forced.
    void relayout(bool force = false);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Tests find the widgets by their names. A section's grid is named after its title's key with
    // '_' for '.' ("dashboard_section_transport"), its title goes by that name and "_title"; a card
    // goes by "kpi_<key>" (kpi_card.h).
    components::AppContext& ctx;
    DashboardHeader* header = nullptr;  // its own widgets by their names (dashboard_header.h)
    QVBoxLayout* alerts_box = nullptr;  // "dashboard_alerts", one "Alert" label a line
    std::map<QString, KpiCard*> cards;
    std::vector<std::pair<QGridLayout*, std::vector<KpiCard*>>> section_grids;
    QLabel* transport_title = nullptr;
    std::vector<KpiCard*> transport_cards;
    QGridLayout* charts_grid = nullptr;  // "dashboard_charts"
    std::vector<QWidget*> chart_cards;
    components::FinancePieCard* finance_pie = nullptr;  // "dashboard_finance"
    QLabel* editor_name = nullptr;                      // "FooterName", own name "dashboard_publisher"
    QLabel* editor_phone = nullptr;                     // "FooterText", own "dashboard_publisher_phone"
    // Says that the centre's questions are unanswered and where to answer them; hidden otherwise.
    QLabel* questions = nullptr;  // "Info", own name "dashboard_questions"

    // What one refresh reads.
    struct Reading {
        services::dashboard::DashboardData data;
        QString publisher, publisher_phone;
        bool transport = false;
        // The centre's questions (transport, salaried staff) not all answered: the pages they
        // open stay out of the navigation until they are.
        bool unanswered = false;
    };
    void show_reading(const Reading& read);

    int columns_ = 0;
};

}  // namespace darsova::ui::dashboard
