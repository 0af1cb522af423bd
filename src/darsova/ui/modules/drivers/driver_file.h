#pragma once
// The full file of one driver: a heading with the name, code and status, and four tabs: the
// licences, the contracts and amendments, the attached documents, and the status history. The
// first three hold the driver's sensitive data: without "chauffeurs.donnees_sensibles" they stay
// visible but disabled and are never read, and the file opens on the history. Each display reads
// the heading and the tab in front; another tab reads when it comes to the front.
//
// A stored scan or document is handed to the desktop only when it resolves to a file inside the
// data folder's attachments (db::openable_attachment); otherwise the user is told why.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <cstdint>
#include <vector>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::drivers {

class DriverFile : public QDialog {
    Q_OBJECT
  public:
    DriverFile(components::AppContext& ctx, std::int64_t driver_id, QWidget* parent = nullptr);

    // Reads the heading again, then the tab in front; after a failed read (shown once) nothing
    // changes.
    void refresh();

    components::AppContext& ctx;
    std::int64_t driver_id;
    bool sensitive = false;
    QLabel* header = nullptr;
    QTabWidget* tabs = nullptr;
    components::DataTable* t_permits = nullptr;
    components::DataTable* t_contracts = nullptr;
    components::DataTable* t_docs = nullptr;
    components::DataTable* t_hist = nullptr;
    std::vector<QPushButton*> sensitive_buttons;

    enum Tab { PERMITS_TAB = 0, CONTRACTS_TAB, DOCUMENTS_TAB, HISTORY_TAB };

  public slots:
    void new_permit();
    void edit_permit();
    void open_permit_scan();
    void new_contract();
    void new_amendment();
    void open_contract_scan();
    void add_doc();
    void open_doc();

  private:
    bool read_head();
    void read_permits();
    void read_contracts();
    void read_documents();
    void read_history();
    // Hands each path to the desktop when it may be opened; says why otherwise.
    void open_stored(const std::vector<QString>& paths);
};

}  // namespace darsova::ui::drivers
