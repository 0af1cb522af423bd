#pragma once
// The student file: everything the centre holds about one student, on nine read-only tabs
// (information, parents, annual registrations, group registrations, attendance, transport,
// billing with the balance, payments, history). Each display reads the heading (the student, shown
// in the title and the information tab) and the tab in front, in one read each; another tab reads
// when it comes to the front. Its one action cancels a group registration.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QTableWidget>
#include <cstdint>
#include <functional>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/modules/students/history_details.h"
#include "darsova/ui/page.h"

namespace darsova::ui::students {

// One tab of the student file: a page whose refresh runs the file's reader for that tab.
class FileTab : public QWidget, public Page {
  public:
    explicit FileTab(std::function<void()> read, QWidget* parent = nullptr)
        : QWidget(parent), read_(std::move(read)) {}
    void refresh() override {
        if (read_) read_();
    }

  private:
    std::function<void()> read_;
};

class StudentFile : public QDialog {
    Q_OBJECT
  public:
    StudentFile(components::AppContext& ctx, std::int64_t eleve_id, QWidget* parent = nullptr);

    // Reads the student again (title, heading, information tab, whether transport is shown), then
    // the tab in front; after a failed read (shown once) nothing changes.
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

    // Tab indexes.
    enum Tab {
        INFO_TAB = 0,
        PARENTS_TAB,
        ANNUAL_TAB,
        GROUPS_TAB,
        PRESENCE_TAB,
        TRANSPORT_TAB,
        BILLING_TAB,
        PAYMENTS_TAB,
        HISTORY_TAB
    };

  public slots:
    // Cancels the group registration of the current row of the groups tab, after a reason and a
    // confirmation; nothing without a current row.
    void cancel_group();

  private:
    bool read_head();
    void read_parents();
    void read_annual();
    void read_groups();
    void read_presence();
    void read_transport();
    void read_billing();
    void read_payments();
    void read_history();
};

}  // namespace darsova::ui::students
