#pragma once
// The unpaid dues, third tab of the finance page: every due neither cancelled nor fully paid,
// narrowed by school year, category, month and lateness, with the total outstanding; the selected
// due's student taken to the cash desk, a late-payment or reminder message prepared for WhatsApp
// (the user sends it), the statement printed and the list exported as shown.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/services/finance/receivables.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::finance {

class UnpaidTab : public QWidget, public Page {
    Q_OBJECT
  public:
    // Called with "E" and the student of the selected due.
    using Collect = std::function<void(const QString& kind, std::int64_t pid)>;

    UnpaidTab(components::AppContext& ctx, Collect on_collect, QWidget* parent = nullptr);

    // The four filters of the list and of the statement; the reference date is today.
    services::finance::UnpaidFilter filters() const;

    // Reads the years, the months of the year shown (the active year the first time) and its dues
    // in one read, off the window's thread (tests: wait_for_background). A failed read keeps what
    // was shown.
    void refresh() override;

  public slots:
    void collect();
    // "reminder" prepares the payment-date reminder; anything else the late-payment message.
    void whatsapp(const QString& kind = QStringLiteral("late"));
    void pdf();
    void export_rows();

  private:
    void show_rows(services::finance::UnpaidDues dues);
    // The student of a due of the last load.
    std::optional<std::int64_t> student_of(std::int64_t due) const;

    // Tests and benchmarks find the widgets by their object names.
    components::AppContext& ctx;
    Collect on_collect;
    QComboBox* year = nullptr;   // "unpaid_year", data: the year's id
    QComboBox* cat = nullptr;    // "unpaid_category", data: a category code; none on the first item
    QComboBox* month = nullptr;  // "unpaid_month", data: a month key; none on the first item
    QCheckBox* late = nullptr;   // "unpaid_late"
    components::DataTable* table = nullptr;   // "unpaid_table", row identifier: the due's id
    QLabel* summary = nullptr;                // "Alert"
    QPushButton* btn_collect = nullptr;       // "unpaid_collect"
    QPushButton* btn_late_message = nullptr;  // "unpaid_whatsapp"
    QPushButton* btn_reminder = nullptr;      // "unpaid_reminder"
    QPushButton* btn_pdf = nullptr;           // "unpaid_pdf"
    QPushButton* btn_export = nullptr;        // "unpaid_export"
    // (due, student) of the rows of the last load, in the list's order.
    std::vector<std::pair<std::int64_t, std::int64_t>> eleves_;
};

}  // namespace darsova::ui::finance
