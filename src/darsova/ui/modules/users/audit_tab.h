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

  private:
    // Tests and benchmarks find the widgets by their names.
    components::AppContext& ctx;
    QDateEdit* d1 = nullptr;                 // "audit_from"
    QDateEdit* d2 = nullptr;                 // "audit_to"
    QComboBox* user = nullptr;               // "audit_user"
    QComboBox* entity = nullptr;             // "audit_entity"
    QLineEdit* text = nullptr;               // "audit_text"
    QPushButton* btn_search = nullptr;       // "audit_search"
    QLabel* count = nullptr;                 // "Muted" (the theme's), own name "audit_count"
    components::DataTable* table = nullptr;  // "audit_table"
    QPlainTextEdit* detail = nullptr;        // "audit_detail"
    QHash<qlonglong, QString> stored_;       // the shown records' details as stored, by identifier
};

}  // namespace darsova::ui::users
