/*
 * Turns a value into the text of a printed amount and sets a label beside an amount in a one-row
 * table. pdf_amount() and signed_amount() both go through amount_value(), which settles the number
 * or throws, then through written(), which takes the number of decimals from the active currency.
 * Changing the currency therefore changes both the digits and the symbol. The table takes its
 * amount as finished text and does no formatting of its own.
 */
#include "darsova/reports/pdf_amounts.h"

#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_text.h"

namespace darsova::reports::pdf_base {

namespace {

// The screen's form of the number (i18n::currency::written_number) with plain spaces between the groups.
QString written(const Decimal& amount) {
    return i18n::currency::written_number(amount, i18n::currency::get().decimals, u' ');
}

}  // namespace

Decimal amount_value(const i18n::Value& value) {
    const auto& v = value.variant();
    if (const auto* d = std::get_if<Decimal>(&v)) return *d;
    if (const auto* n = std::get_if<long long>(&v)) return Decimal(*n);
    if (const auto* f = std::get_if<double>(&v)) return Decimal::from_double(*f);
    if (const auto* t = std::get_if<QString>(&v)) {
        if (const auto d = Decimal::parse(*t)) return *d;
        throw DecimalError("not a decimal number: " + t->toStdString());
    }
    throw DecimalError("not an amount: " + value.repr().toStdString());
}

QString pdf_amount(const i18n::Value& value) {
    if (value.is_none()) return {};
    return written(amount_value(value)) + u' ' + i18n::currency::get().symbol;
}

// The value's own sign is dropped and the caller's is printed, so ("+", -120) gives "+ 120,00 DH".
// Unlike pdf_amount(), none is not accepted here: it throws from amount_value().
QString signed_amount(const QString& sign, const i18n::Value& value) {
    const Decimal absolute = amount_value(value).abs();
    const QString number = written(absolute);
    const QString symbol = i18n::currency::get().symbol;
    // Nothing to add or take off: a zero is printed without the sign.
    if (absolute.quantize(i18n::currency::get().decimals, Rounding::HalfUp).is_zero())
        return number + u' ' + symbol;
    return sign + u' ' + number + u' ' + symbol;
}

std::unique_ptr<Table> total_box(const QString& label, const std::optional<QString>& amount) {
    ParagraphStyle style = styles().total;
    // The shared total style follows the reading side and has space around it; inside the cell the
    // text is centred with none.
    style.align = Align::Centre;
    style.space_before = style.space_after = 0;
    Cell label_cell = cell_of(std::make_unique<Paragraph>("<b>" + esc(label) + "</b>", style));
    Cell amount_cell =
        cell_of(std::make_unique<Paragraph>("<b>" + esc(amount.value_or(QString())) + "</b>", style));
    const bool rtl = i18n::is_rtl();
    std::vector<std::vector<Cell>> rows(1);
    // Both choices test the same flag, so each cell is moved exactly once.
    rows[0].push_back(std::move(rtl ? amount_cell : label_cell));
    rows[0].push_back(std::move(rtl ? label_cell : amount_cell));
    TableStyle st;
    st.pad_top = st.pad_bottom = 4;
    st.grid = Rule{};
    // The fill follows the label, which is in column 1 when right to left.
    st.cell_fills = {{0, rtl ? 1 : 0, PALE}};
    return std::make_unique<Table>(std::vector<double>{mm(50), mm(50)}, std::move(rows), 0, std::move(st));
}

std::unique_ptr<Table> total_flowable(const QString& label, const std::optional<QString>& amount,
                                      const ParagraphStyle*) {
    return total_box(label, amount);
}

}  // namespace darsova::reports::pdf_base
