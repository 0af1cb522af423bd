#include "darsova/ui/components/amount_field.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <algorithm>

#include "darsova/foundation/errors.h"
#include "darsova/i18n/currency.h"
#include "darsova/services/common.h"

namespace darsova::ui::components {

namespace {

// Characters that may stand in an amount still being typed ("1 500," or "-"): digits of any
// script, decimal marks, group spaces, signs, direction marks and the letters of the currency's
// symbol and code. No exponent: an amount is typed in full.
bool may_be_typed(QChar c, bool negative_allowed) {
    const char16_t u = c.unicode();
    if (c.isDigit()) return true;
    if (u == u'-' || u == 0x2212) return negative_allowed;
    for (const char16_t allowed : {u',', u'.', u'\u066B', u'\u066C', u' ', u'\u00A0', u'\u202F', u'+',
                                   u'\u200E', u'\u200F', u'\u061C'})
        if (u == allowed) return true;
    if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) return true;
    return i18n::currency::symbol().contains(c) || i18n::currency::active_code().contains(c);
}

// The amount as the field shows it: the number as every screen writes it.
QString display(const Money& amount, int decimals) {
    return i18n::currency::written_number(amount.decimal(), decimals, QChar(0x00A0));
}

// Lets through only the keys the field's check allows.
class AmountValidator : public QValidator {
  public:
    explicit AmountValidator(AmountField* field) : QValidator(field), field_(field) {}
    State validate(QString& input, int& /*pos*/) const override { return field_->check(input); }
    // Nothing to repair: the standard fixup drops the locale's group separator, which in the C
    // locale is the comma that French uses as decimal mark.
    void fixup(QString& /*input*/) const override {}

  private:
    const AmountField* field_;
};

}  // namespace

AmountField::AmountField(QWidget* parent)
    : QLineEdit(parent),
      high_(Money::of(services::common::MAX_AMOUNT)),
      suffix_(u' ' + i18n::currency::symbol()) {
    setValidator(new AmountValidator(this));
    // Digits read left to right in both languages, at the start of the line of the application.
    setLayoutDirection(Qt::LeftToRight);
    const bool rtl_app = qApp && QApplication::layoutDirection() == Qt::RightToLeft;
    setAlignment((rtl_app ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &AmountField::typed);
    // A finished amount is written back the way the program writes it.
    connect(this, &QLineEdit::editingFinished, this, &AmountField::show_exact);
    show_exact();
}

QString AmountField::number_part(const QString& text) const {
    QString t = text;
    if (!suffix_.isEmpty() && t.endsWith(suffix_)) t.chop(suffix_.size());
    return t;
}

const AmountField::Reading& AmountField::reading(const QString& input) const {
    if (read_text_ != input) {
        read_ = read_afresh(input);
        read_text_ = input;
    }
    return read_;
}

void AmountField::forget_reading() {
    read_text_.reset();
}

AmountField::Reading AmountField::read_afresh(const QString& input) const {
    const QString number = number_part(input);
    // Below the range more digits may still reach it (1 on the way to 15 with a minimum of 10);
    // above it they only move further away, so the keystroke is refused.
    const auto in_range = [&](const Money& amount) -> Reading {
        if (amount < low_) return {amount.sign() >= 0 ? QValidator::Intermediate : QValidator::Invalid, {}};
        if (amount > high_) return {amount.sign() <= 0 ? QValidator::Intermediate : QValidator::Invalid, {}};
        return {QValidator::Acceptable, amount};
    };
    if (!number.trimmed().isEmpty()) {
        try {
            return in_range(Money::read(number, Money::ExtraDecimals::Refuse));
        } catch (const BusinessError& e) {
            // Beyond every column is beyond the range, either way.
            if (e.key() == QLatin1String("errors.amount_too_large")) return {QValidator::Invalid, {}};
        } catch (const DecimalError&) {  // far beyond any amount
            return {QValidator::Invalid, {}};
        }
    }
    // No amount: read again to tell one with more decimals than the field shows (not typed, as in
    // a spin box) from text that more keys may still make one.
    if (const auto parsed = i18n::currency::parse_amount(number);
        parsed && parsed->normalized().scale() > kDecimals)
        return {QValidator::Invalid, {}};
    const bool negative_allowed = low_.sign() < 0;
    for (const QChar c : number)
        if (!may_be_typed(c, negative_allowed)) return {QValidator::Invalid, {}};
    return {QValidator::Intermediate, {}};
}

QValidator::State AmountField::check(const QString& input) const {
    return reading(input).state;
}

Money AmountField::bounded(const Money& amount) const {
    return amount < low_ ? low_ : (amount > high_ ? high_ : amount);
}

Money AmountField::bounded(const Decimal& amount) const {
    try {
        const Decimal rounded = amount.quantize(kDecimals);
        if (rounded < low_.decimal()) return low_;
        if (rounded > high_.decimal()) return high_;
        return Money::of(rounded);   // within the range, so within every column
    } catch (const DecimalError&) {  // far beyond any range
        return amount.is_negative() ? low_ : high_;
    }
}

void AmountField::show_exact() {
    setText(display(exact_, kDecimals) + suffix_);
}

void AmountField::typed(const QString& text) {
    const auto& r = reading(text);
    if (!r.amount || *r.amount == exact_) return;
    exact_ = *r.amount;
    emit amountChanged();
}

QString AmountField::amount_text() const {
    return money().to_qstring();
}

void AmountField::set_amount(const Money& amount) {
    const Money shown = bounded(amount);
    const bool changed = shown != exact_;
    exact_ = shown;
    show_exact();
    if (changed) emit amountChanged();
}

void AmountField::set_amount_from(const QVariant& value) {
    Decimal amount = ZERO_AMOUNT;
    if (value.typeId() == QMetaType::QString) {
        amount = i18n::currency::parse_amount(value.toString()).value_or(amount);
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        amount = Decimal::from_double(value.toDouble());  // a number handed over as such
    } else if (value.isValid() && value.canConvert<qlonglong>()) {
        amount = Decimal(value.toLongLong());
    }
    set_amount(bounded(amount));
}

void AmountField::setRange(const Money& minimum, const Money& maximum) {
    low_ = minimum;
    high_ = std::max(low_, maximum);
    forget_reading();
    set_amount(exact_);
    updateGeometry();
}

void AmountField::setMaximum(const Money& maximum) {
    setRange(std::min(low_, maximum), maximum);
}

void AmountField::setSuffix(const QString& suffix) {
    suffix_ = suffix;
    forget_reading();
    show_exact();
    updateGeometry();
}

QSize AmountField::sizeHint() const {
    ensurePolished();
    const QFontMetrics fm(font());
    int widest = 0;
    for (const Money& bound : {low_, high_})
        widest = std::max(widest, fm.horizontalAdvance(display(bound, kDecimals) + suffix_));
    // A line edit is seventeen "x" wide; this one is as wide as its widest amount and the cursor,
    // with the same margins and frame.
    QSize size = QLineEdit::sizeHint();
    size.setWidth(size.width() - fm.horizontalAdvance(u'x') * 17 + widest + fm.horizontalAdvance(u' '));
    return size;
}

QSize AmountField::minimumSizeHint() const {
    // As a spin box: never narrower than the widest amount, which would hide its end.
    return sizeHint();
}

void AmountField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // An amount left half typed goes back to the last one the field held, as a spin box does.
    if (check(text()) != QValidator::Acceptable) show_exact();
}

AmountField* money_spin(const Money& maximum) {
    auto* field = new AmountField;
    field->setRange(Money(), maximum);
    return field;
}

}  // namespace darsova::ui::components
