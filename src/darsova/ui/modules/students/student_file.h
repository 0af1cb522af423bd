#pragma once
// The student file: everything the centre holds about one student, on nine read-only tabs
// (information, parents, annual registrations, group registrations, attendance, transport,
// billing with the balance, payments, history). Every display is one read transaction, so all
// tabs show the same moment of the database. Its one action cancels a group registration.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QTableWidget>
#include <cstdint>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::students {

// The text of the history tab's details column for an audit entry's stored details: a JSON
// object's members as "key: value" joined by ", ", nested values written as the stored data
// reads (texts quoted in nested objects); an empty text stays empty, and anything that is not a
// JSON object is shown as stored.
QString _details(const QString& raw);

class StudentFile : public QDialog {
    Q_OBJECT
  public:
    StudentFile(components::AppContext& ctx, std::int64_t eleve_id, QWidget* parent = nullptr);

    // Reads the student again and refills the title, the heading, every tab and the balance line;
    // after a failed read (shown once) nothing changes.
    void refresh();

    components::AppContext& ctx;
    std::int64_t eleve_id;

    QLabel* header = nullptr;
    QTabWidget* tabs = nullptr;
    QTableWidget* info_table = nullptr;
    components::DataTable* t_parents = nullptr;
    components::DataTable* t_annual = nullptr;
    components::DataTable* t_groups = nullptr;
    components::DataTable* t_presence = nullptr;
    components::DataTable* t_transport = nullptr;
    QLabel* balance_lbl = nullptr;
    components::DataTable* t_dues = nullptr;
    components::DataTable* t_payments = nullptr;
    components::DataTable* t_history = nullptr;
    QPushButton* cancel_button = nullptr;
    QPushButton* close_button = nullptr;

    // Index of the transport tab (hidden when the centre runs no transport).
    static constexpr int TRANSPORT_TAB = 5;

  public slots:
    // Cancels the group registration of the current row of the groups tab, after a reason and a
    // confirmation; nothing without a current row.
    void _cancel_group();
};

}  // namespace darsova::ui::students
