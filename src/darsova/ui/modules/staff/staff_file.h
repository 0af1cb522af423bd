#pragma once
// The file of one salaried person: a heading with the name, code and status, and three tabs: the
// salary settlements, the advances with their balance, and the attached documents. The first two
// are staff pay figures: without "paie_personnel.voir" they stay visible but disabled and are
// never read, and the file opens on the documents. Each display reads the heading and the tab in
// front; another tab reads when it comes to the front.
//
// A stored document is handed to the desktop only when it resolves to a file inside the data
// folder's attachments (db::openable_attachment); otherwise the user is told why.
#include <QPushButton>
#include <cstdint>

#include "darsova/services/security/access_control.h"
#include "darsova/ui/components/person_file.h"

namespace darsova::ui::staff {

class StaffFile : public components::PersonFile {
    Q_OBJECT
  public:
    StaffFile(components::AppContext& ctx, std::int64_t staff_id, QWidget* parent = nullptr);

    // Whether the actor has anything to see in a person's file: the pay figures, or the records
    // and documents of the staff it manages.
    static bool may_open(const services::Actor& actor);

    enum Tab { PAYMENTS_TAB = 0, ADVANCES_TAB, DOCUMENTS_TAB };

  public slots:
    void add_doc();
    void open_doc();

  private:
    bool read_head() override;
    void section_built(int section) override;

    const std::int64_t staff_id;
    const bool sees_pay;
    components::DataTable* t_pay = nullptr;
    components::DataTable* t_adv = nullptr;
    components::DataTable* t_docs = nullptr;
    QPushButton* btn_add_doc = nullptr;
    QPushButton* btn_open_doc = nullptr;
};

}  // namespace darsova::ui::staff
