#pragma once
// The audit journal viewer: the records of a period of whole days, of one user name and one
// audited table if chosen, holding a typed text in their action or details; the newest first, at
// most a capped number, with how many matched. Tables and details read in the user's words; the
// pane under the list holds the current record's details in full and as stored. The filters apply
// when "search" is clicked, which reads off the window's thread, and at each refresh. Built without
// reading: refresh() reads, on first show.
#include <QComboBox>
#include <QDateEdit>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "darsova/services/security/audit_reads.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::users {

// What one read of the viewer brings: the filters' lists and the records.
struct AuditRead {
    services::security::reads::AuditChoices choices;
    services::security::reads::AuditResult result;
};

class AuditTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit AuditTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // One read: the filters' lists (the choices kept while still offered) and the records.
    void refresh() override;
    // The same read off the window's thread (the search button): a period may hold a year.
    void search();
    // The filters as set now.
    services::security::reads::AuditFilter filter() const;
    // Shows a read; none (a failed read) empties the list.
    void show_read(std::optional<AuditRead> read);
    // The current record's details in the pane: the readable line, then the text as stored.
    void show_detail();

    components::AppContext& ctx;
    QDateEdit* d1 = nullptr;
    QDateEdit* d2 = nullptr;
    QComboBox* user = nullptr;
    QComboBox* entity = nullptr;
    QLineEdit* text = nullptr;
    QPushButton* btn_search = nullptr;
    QLabel* count = nullptr;
    components::DataTable* table = nullptr;
    QPlainTextEdit* detail = nullptr;

  private:
    QHash<qlonglong, QString> stored_;  // the shown records' details as stored, by identifier
};

}  // namespace darsova::ui::users
