#pragma once
// The one field in which every screen takes an amount, and with the importers the one place where
// typed text becomes Money. A line edit whose validator takes what money() reads (a comma or a
// point as decimal mark, ordinary and no-break spaces between thousands, Arabic-Indic digits, the
// program's own display with its currency symbol and direction marks) and refuses, key by key, an
// exponent, a third decimal, a sign below a minimum of zero and anything beyond the range. A page
// reads money() (or amount()), never the text.
#include <QLineEdit>
#include <QString>
#include <QValidator>
#include <QVariant>
#include <optional>

#include "darsova/foundation/decimal.h"
#include "darsova/services/money.h"

namespace darsova::ui::components {

class AmountField : public QLineEdit {
    Q_OBJECT
  public:
    // From 0 to the widest amount a column holds, two decimals, the suffix " <currency symbol>"
    // (setSuffix({}) for a plain number, setRange for other bounds). Shows 0,00.
    explicit AmountField(QWidget* parent = nullptr);

    // The amount shown (or being typed, once it reads as an amount within the range), exactly,
    // with two decimals; while the text is still incomplete, the last amount it held.
    Decimal amount() const;
    // amount() as services take it.
    Money money() const;
    // amount() as a point and two decimals, no grouping ("1500.00").
    QString amount_text() const;
    // Shows the amount, rounded half up to two decimals and brought into the range.
    void set_amount(const Decimal& amount);
    void set_amount(const Money& amount) { set_amount(amount.decimal()); }
    // A stored or default value: none or unreadable text gives 0, text is read like typed text,
    // a number is taken as it is.
    void set_amount_from(const QVariant& value);

    // The bounds, rounded to the cent; the amount shown is brought inside them.
    void setRange(double minimum, double maximum);
    void setMaximum(double maximum);
    double minimum() const { return low_.to_double(); }
    double maximum() const { return high_.to_double(); }
    int decimals() const { return kDecimals; }
    // Written after the number (" DH"); empty for a plain number.
    void setSuffix(const QString& suffix);
    QString suffix() const { return suffix_; }

    // What the validator says of a text: Acceptable when it reads as an amount within the range,
    // Intermediate while more keys may still make one, Invalid for a key that never can.
    QValidator::State check(const QString& input) const;

    // As wide as the widest amount of the range, as a spin box would be.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // The amount changed, typed or set.
    void amountChanged();

  protected:
    void focusOutEvent(QFocusEvent* event) override;

  private:
    static constexpr int kDecimals = 2;

    QString number_part(const QString& text) const;
    // The text read as an amount with no more than two decimals, or nullopt.
    std::optional<Decimal> read(const QString& text) const;
    Decimal bounded(const Decimal& amount) const;
    // Shows exact_ the way every screen writes amounts.
    void show_exact();
    void typed(const QString& text);

    Decimal exact_;
    Decimal low_;
    Decimal high_;
    QString suffix_;
};

// A new amount field from 0 to `maximum` with the currency symbol.
AmountField* money_spin(double maximum = 1'000'000);

}  // namespace darsova::ui::components
