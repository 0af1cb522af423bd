#pragma once
// The one field in which every screen takes an amount. It reads what money() reads (a comma or a
// point as decimal mark, ordinary and no-break spaces between thousands, Arabic-Indic digits, the
// program's own display with its currency symbol and direction marks) and hands the exact decimal
// over: a page reads amount() or amount_text(), never value(), which is only the spin box's
// approximation for its arrows and range.
#include <QDoubleSpinBox>
#include <QString>
#include <QVariant>
#include <optional>

#include "darsova/foundation/decimal.h"
#include "darsova/services/money.h"

namespace darsova::ui::components {

class AmountField : public QDoubleSpinBox {
    Q_OBJECT
  public:
    // From 0 to the widest amount a column holds, two decimals, the suffix " <currency symbol>"
    // (setSuffix({}) for a plain number, setRange for other bounds).
    explicit AmountField(QWidget* parent = nullptr);

    // The amount shown (or being typed, once it reads as an amount within the range), exactly, at
    // the field's decimals; while the text is still incomplete, the last amount it held.
    Decimal amount() const;
    // amount() as services take it.
    Money money() const { return Money::of(amount()); }
    // amount() as a point and the field's decimals, no grouping ("1500.00").
    QString amount_text() const;
    // Shows the amount, rounded half up to the field's decimals and brought into the range.
    void set_amount(const Decimal& amount);
    // A stored or default value: none or unreadable text gives 0, text is read like typed text,
    // a number is taken as it is.
    void set_amount_from(const QVariant& value);

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

  private:
    QString number_part(const QString& text) const;
    // The text without prefix and suffix, read and rounded to the field's decimals; nullopt unless
    // it reads as an amount with no more decimals than that.
    std::optional<Decimal> read(const QString& text) const;
    Decimal bounded(const Decimal& amount) const;
    // The exact amount behind a value of the spin box.
    Decimal exact_for(double value) const;

    Decimal exact_;
    // The amount just read from the text or set, until the spin box reports its value.
    mutable std::optional<Decimal> candidate_;
};

// A new amount field from 0 to `maximum` with the currency symbol.
AmountField* money_spin(double maximum = 1'000'000);

}  // namespace darsova::ui::components
