#include "darsova/ui/components/amount_field.h"

#include <QApplication>

#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "darsova/services/currency.h"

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
    return services::currency::symbol().contains(c) || services::currency::active_code().contains(c);
}

// The amount as the field shows it: the number as every screen writes it, at the field's decimals.
QString display(const Decimal& amount, int decimals) {
    return services::currency::written_number(amount, decimals, QChar(0x00A0));
}

}  // namespace

AmountField::AmountField(QWidget* parent) : QDoubleSpinBox(parent), exact_(Decimal::from_mantissa(0, 2)) {
    setDecimals(2);
    setRange(0, services::common::MAX_AMOUNT.to_double());
    setSuffix(u' ' + services::currency::symbol());
    // Amounts are typed, never stepped: no arrows, whose room would hide the end of the amount in
    // the narrow cells of a table.
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Digits read left to right in both languages, at the start of the line of the application.
    setLayoutDirection(Qt::LeftToRight);
    const bool rtl_app = qApp && QApplication::layoutDirection() == Qt::RightToLeft;
    setAlignment((rtl_app ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
    connect(this, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        exact_ = exact_for(v);
        candidate_.reset();
    });
    setValue(0);
}

QString AmountField::number_part(const QString& text) const {
    QString t = text;
    if (!prefix().isEmpty() && t.startsWith(prefix())) t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix())) t.chop(suffix().size());
    return t;
}

std::optional<Decimal> AmountField::read(const QString& text) const {
    const auto parsed = services::common::parse_amount(number_part(text));
    if (!parsed || parsed->normalized().scale() > decimals()) return std::nullopt;
    try {
        return parsed->quantize(decimals());
    } catch (const DecimalError&) {
        return std::nullopt;
    }
}

Decimal AmountField::bounded(const Decimal& amount) const {
    const Decimal low = Decimal::from_double(minimum()).quantize(decimals());
    const Decimal high = Decimal::from_double(maximum()).quantize(decimals());
    try {
        const Decimal rounded = amount.quantize(decimals());
        return rounded < low ? low : (rounded > high ? high : rounded);
    } catch (const DecimalError&) {  // far beyond any range
        return amount.is_negative() ? low : high;
    }
}

Decimal AmountField::exact_for(double value) const {
    if (candidate_ && candidate_->to_double() == value) return *candidate_;
    if (exact_.to_double() == value) return exact_;
    // A value that came through the spin box itself (its arrows, setValue).
    return Decimal::from_double(value).quantize(decimals());
}

Decimal AmountField::amount() const {
    QString t = text();
    int pos = 0;
    if (validate(t, pos) == QValidator::Acceptable) return *read(t);
    return exact_;
}

QString AmountField::amount_text() const {
    return amount().to_qstring();
}

void AmountField::set_amount(const Decimal& amount) {
    const Decimal shown = bounded(amount);
    candidate_ = shown;
    exact_ = shown;
    setValue(shown.to_double());
    candidate_.reset();
}

void AmountField::set_amount_from(const QVariant& value) {
    Decimal amount = Decimal::from_mantissa(0, 2);
    if (value.typeId() == QMetaType::QString) {
        amount = services::common::parse_amount(value.toString()).value_or(amount);
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        amount = Decimal::from_double(value.toDouble());  // a number handed over as such
    } else if (value.isValid() && value.canConvert<qlonglong>()) {
        amount = Decimal(value.toLongLong());
    }
    set_amount(amount);
}

QValidator::State AmountField::validate(QString& input, int& /*pos*/) const {
    const QString number = number_part(input);
    if (const auto parsed = services::common::parse_amount(number)) {
        // More decimals than the field shows are not typed, as in the standard spin box.
        if (parsed->normalized().scale() > decimals()) return QValidator::Invalid;
        const auto amount = read(input);
        if (!amount) return QValidator::Invalid;
        const Decimal low = Decimal::from_double(minimum()).quantize(decimals());
        const Decimal high = Decimal::from_double(maximum()).quantize(decimals());
        // Below the range more digits may still reach it (1 on the way to 15 with a minimum of
        // 10); above it they only move further away, so the keystroke is refused.
        if (*amount < low) return amount->sign() >= 0 ? QValidator::Intermediate : QValidator::Invalid;
        if (*amount > high) return amount->sign() <= 0 ? QValidator::Intermediate : QValidator::Invalid;
        return QValidator::Acceptable;
    }
    const bool negative_allowed = minimum() < 0;
    for (const QChar c : number)
        if (!may_be_typed(c, negative_allowed)) return QValidator::Invalid;
    return QValidator::Intermediate;
}

void AmountField::fixup(QString& /*input*/) const {
    // Nothing to repair: the standard fixup drops the locale's group separator, which in the C
    // locale is the comma that French uses as decimal mark.
}

double AmountField::valueFromText(const QString& text) const {
    const auto amount = read(text);
    if (!amount) return value();
    candidate_ = *amount;
    return amount->to_double();
}

QString AmountField::textFromValue(double value) const {
    return display(exact_for(value), decimals());
}

AmountField* money_spin(double maximum) {
    auto* field = new AmountField;
    field->setRange(0, maximum);
    return field;
}

}  // namespace darsova::ui::components
