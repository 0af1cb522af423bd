#pragma once
// The one field in which every screen takes an amount, and with the importers the one place where
// typed text becomes Money. A line edit whose validator takes what money() reads (a comma or a
// point as decimal mark, ordinary and no-break spaces between thousands, Arabic-Indic digits, the
// program's own display with its currency symbol and direction marks) and refuses, key by key, an
// exponent, a third decimal, a sign below a minimum of zero and anything beyond the range. A text
// is read when it changes, once for the key's check and the amount kept from it (a text that is
// no amount a second time, to tell why). A page reads money(), never the text.
#include <QLineEdit>
#include <QString>
#include <QValidator>
#include <QVariant>
#include <optional>

#include "darsova/foundation/decimal.h"
#include "darsova/foundation/money.h"

namespace darsova::ui::components {

class AmountField : public QLineEdit {
    Q_OBJECT
  public:
    // From 0 to the widest amount a column holds, two decimals, the suffix " <currency symbol>"
    // (setSuffix({}) for a plain number, setRange for other bounds). Shows 0,00.
    explicit AmountField(QWidget* parent = nullptr);

    // The amount shown (or being typed, once it reads as an amount within the range), as services
    // take it; while the text is still incomplete, the last amount it held. Kept as the text
    // changes: asking reads nothing.
    Money money() const { return exact_; }
    // money() as a point and two decimals, no grouping ("1500.00").
    QString amount_text() const;
    // Shows the amount, brought into the range.
    void set_amount(const Money& amount);
    // A stored or default value: none or unreadable text gives 0, text is read like typed text,
    // a number is taken as it is (rounded half up to the cent); then brought into the range.
    void set_amount_from(const QVariant& value);

    // The bounds; the amount shown is brought inside them. A maximum below the minimum is the
    // minimum.
    void setRange(const Money& minimum, const Money& maximum);
    void setMaximum(const Money& maximum);
    const Money& minimum() const { return low_; }
    const Money& maximum() const { return high_; }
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

    // What a text holds: what the validator says of it and, when Acceptable, its amount.
    struct Reading {
        QValidator::State state = QValidator::Intermediate;
        std::optional<Money> amount;
    };

    QString number_part(const QString& text) const;
    // The reading of a text, made once: the validator reads a key's text, and the change it then
    // lets through, the focus leaving and money() use that same reading.
    const Reading& reading(const QString& input) const;
    Reading read_afresh(const QString& input) const;
    // Forgets the last reading (the range or the suffix changed what a text reads as).
    void forget_reading();
    Money bounded(const Money& amount) const;
    // An exact number of any width, rounded half up to the cent and brought into the range.
    Money bounded(const Decimal& amount) const;
    // Shows exact_ the way every screen writes amounts.
    void show_exact();
    void typed(const QString& text);

    Money exact_;
    Money low_;
    Money high_;
    QString suffix_;
    mutable std::optional<QString> read_text_;  // the text of read_
    mutable Reading read_;
};

// A new amount field from 0 to `maximum` with the currency symbol.
AmountField* money_spin(const Money& maximum = Money(1'000'000));

}  // namespace darsova::ui::components
