#pragma once
// The drivers' due-date alerts (licences missing, unverified, expired or expiring; contracts ended
// or ending), computed afresh for today on every read, under a one-line summary, and their PDF.
// Licences and contracts are sensitive: without "chauffeurs.donnees_sensibles" nothing is read and
// the summary names the missing right. Built without reading: refresh() reads, on first show.
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::transport {

class AlertsTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit AlertsTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // One read of today's alerts; a failed read (shown) empties the list.
    void refresh() override;

  public slots:
    // Asks for the file and writes today's alerts there, whatever the table's filter or sort.
    void print_alerts();

  private:
    void set_summary(const QString& text, bool alert);

    // Tests and the screens' tour find the widgets by their names.
    components::AppContext& ctx;
    // "Alert" or "Info" (the theme's, as the alerts found), own name "alerts_summary".
    QLabel* summary = nullptr;
    components::DataTable* table = nullptr;  // "alerts_table"
    QPushButton* btn_print = nullptr;        // "alerts_print"
};

}  // namespace darsova::ui::transport
