#pragma once
// The modal form in which an expense is recorded or corrected: date, amount, category, payee,
// payment mode, reference, description and receipt file. Only the active categories that take
// expenses are offered (pay is never typed in as an expense: the journal takes it from the pay
// records); a stored category or payment mode that the lists no longer offer is shown as it is
// and kept until the user picks another, so an edit never moves an expense silently. The receipt
// is copied by the service on save, never here. When the expense or the lists could not be read,
// Save stays disabled, so a blank form never overwrites an expense. The dialog is accepted only
// after the save committed, with expense_id then holding the saved expense. Opened with a
// category code (a tab of one kind of spending), the form presets that category and locks it, and
// the payee is the employee the spending is for. A change sends only what the user changed.
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <cstdint>
#include <optional>

#include "darsova/services/expenses/expenses.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::expenses {

class ExpenseForm : public QDialog {
    Q_OBJECT
  public:
    // `category_code`: the category preset and locked; when no offered category has that code,
    // the first offered one is shown, locked all the same.
    ExpenseForm(components::AppContext& ctx, std::optional<std::int64_t> expense_id = std::nullopt,
                QWidget* parent = nullptr, const std::optional<QString>& category_code = std::nullopt);

    // What one press of Save sends for a new expense: every field as shown (the service trims and
    // checks).
    services::expenses::ExpenseData input() const;
    // What it sends for a stored one: the fields the user changed.
    services::expenses::ExpenseChanges changes() const;

    // The expense edited, or the one saved once the dialog is accepted.
    std::optional<std::int64_t> expense() const { return expense_id; }

  public slots:
    void save();

  private:
    components::AppContext& ctx;
    std::optional<std::int64_t> expense_id;
    // Tests find the fields by their names; Save keeps the theme's name beside its own.
    QDateEdit* day = nullptr;                   // "date_depense"
    components::AmountField* amount = nullptr;  // "montant"
    QComboBox* cat = nullptr;                   // "categorie", data: the category's identifier
    // "mode_paiement": "common.none" (no data), then the modes' identifiers
    QComboBox* mode = nullptr;
    QLineEdit* beneficiary = nullptr;       // "beneficiaire"
    QLineEdit* reference = nullptr;         // "reference"
    QPlainTextEdit* description = nullptr;  // "description"
    QLineEdit* receipt = nullptr;           // "justificatif", read-only: filled by the file chooser
    QPushButton* save_button = nullptr;     // "Primary", own name "save"
    components::FormState state;
};

// The display label of a category code (Arabic when shown in Arabic and given, else French), or
// the code itself, unchanged, when no category has it.
QString cat_label(db::Session& s, const QString& code);

}  // namespace darsova::ui::expenses
