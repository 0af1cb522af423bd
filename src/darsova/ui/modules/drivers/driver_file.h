#pragma once
// The full file of one driver: a heading with the name, code and status, and four tabs: the
// licences, the contracts and amendments, the attached documents, and the status history. The
// first three hold the driver's sensitive data: without "chauffeurs.donnees_sensibles" they stay
// visible but disabled and are never read, and the file opens on the history. Each display reads
// the heading and the tab in front; another tab reads when it comes to the front.
//
// A stored scan or document is handed to the desktop only when it resolves to a file inside the
// data folder's attachments (db::openable_attachment); otherwise the user is told why.
#include <cstdint>
#include <vector>

#include "darsova/ui/components/person_file.h"

namespace darsova::ui::drivers {

class DriverFile : public components::PersonFile {
    Q_OBJECT
  public:
    DriverFile(components::AppContext& ctx, std::int64_t driver_id, QWidget* parent = nullptr);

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
    bool read_head() override;
    void section_built(int section) override;
    using StoredPaths = std::vector<QString> (*)(db::Session&, const services::Actor&, std::int64_t driver,
                                                 std::int64_t row);
    // Hands the stored files of the selected row of `table` to the desktop when they may be
    // opened, and says why otherwise; nothing without a selected row.
    void open_selected(const components::DataTable* table, StoredPaths read);

    const std::int64_t driver_id;
    const bool sensitive;
    components::DataTable* t_permits = nullptr;
    components::DataTable* t_contracts = nullptr;
    components::DataTable* t_docs = nullptr;
    components::DataTable* t_hist = nullptr;
};

}  // namespace darsova::ui::drivers
