/*
 * Keeps the currency registry and the active code, and converts amounts to and from their written
 * form. Formatting turns a Value into a Decimal, then rounds and groups it in written_number()
 * with the decimals of the currency get() resolves. parse_amount() goes the other way, normalising
 * characters before it removes the active currency's mark. An empty code means the active one
 * throughout, so results depend on the last set_active_code().
 */
#include "darsova/i18n/currency.h"

#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"

namespace darsova::i18n::currency {
namespace {

// Holds a registered code at all times: it starts at DEFAULT, and set_active_code() is its only
// writer.
QString active = QString::fromLatin1(DEFAULT);

const Currency* find(const QString& code) {
    for (const auto& c : CURRENCIES())
        if (c.code == code) return &c;
    return nullptr;
}

// The amount as an exact decimal, through its text form (a double through its shortest form).
Decimal to_decimal(const i18n::Value& amount) {
    const auto& v = amount.variant();
    if (const auto* d = std::get_if<Decimal>(&v)) return *d;
    if (const auto* i = std::get_if<long long>(&v)) return Decimal(*i);
    if (const auto* f = std::get_if<double>(&v)) return Decimal::from_double(*f);
    if (const auto* t = std::get_if<QString>(&v)) return Decimal::from_string(t->toStdString());
    // None, booleans, dates and times end here. Money and Total do not, since Value already stores
    // them as Decimal.
    throw DecimalError("not an amount: " + amount.text().toStdString());
}

QString signed_body(const i18n::Value& amount, const Currency& c) {
    return written_number(to_decimal(amount), c.decimals, QChar(0x00A0));
}

}  // namespace

QString written_number(const Decimal& amount, int decimals, QChar group_separator) {
    const Decimal rounded = amount.quantize(decimals, Rounding::HalfUp);
    // The sign is taken off first so that it does not count as a digit when the thousands are
    // grouped.
    const QString plain = QString::fromStdString(rounded.abs().to_string());
    const qsizetype dot = plain.indexOf(u'.');
    const QString whole = dot < 0 ? plain : plain.left(dot);
    QString out;
    out.reserve(plain.size() + whole.size() / 3 + 1);
    // A zero carries no sign: an amount that rounds to nothing is "0,00", never "-0,00".
    if (rounded.is_negative() && !rounded.is_zero()) out += u'-';
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // 1234567 is split where six and then three digits remain, before the 2 and before the 5.
        if (i > 0 && (whole.size() - i) % 3 == 0) out += group_separator;
        out += whole[i];
    }
    // A currency with no decimals, such as XOF, gets neither comma nor fraction.
    if (decimals > 0 && dot >= 0) out += u',' + plain.mid(dot + 1);
    return out;
}

// Built on first use and never changed, so references and pointers into it stay valid. The entry
// for DEFAULT must remain, because get() dereferences its lookup unchecked. Symbols are not
// unique: XOF and XAF share one.
const std::vector<Currency>& CURRENCIES() {
    static const std::vector<Currency> list = {
        {"MAD", "Dirham marocain", "الدرهم المغربي", "DH", "درهم", 2},
        {"EUR", "Euro", "اليورو", "€", "يورو", 2},
        {"USD", "Dollar américain", "الدولار الأمريكي", "$", "دولار", 2},
        {"GBP", "Livre sterling", "الجنيه الإسترليني", "£", "جنيه إسترليني", 2},
        {"CHF", "Franc suisse", "الفرنك السويسري", "CHF", "فرنك سويسري", 2},
        {"CAD", "Dollar canadien", "الدولار الكندي", "CA$", "دولار كندي", 2},
        {"AED", "Dirham des Émirats arabes unis", "الدرهم الإماراتي", "AED", "درهم إماراتي", 2},
        {"SAR", "Riyal saoudien", "الريال السعودي", "SAR", "ريال سعودي", 2},
        {"DZD", "Dinar algérien", "الدينار الجزائري", "DA", "دينار جزائري", 2},
        {"TND", "Dinar tunisien", "الدينار التونسي", "DT", "دينار تونسي", 3},
        {"XOF", "Franc CFA BCEAO", "الفرنك الإفريقي (BCEAO)", "FCFA", "فرنك إفريقي", 0},
        {"XAF", "Franc CFA BEAC", "الفرنك الإفريقي (BEAC)", "FCFA", "فرنك إفريقي", 0},
    };
    return list;
}

bool is_registered(const QString& code) {
    return find(code) != nullptr;
}

const Currency& get(const QString& code) {
    const QString key = code.isEmpty() ? active : code;
    // An unknown code resolves to DEFAULT, not to the active currency: with EUR active, an
    // unregistered code still gives MAD.
    if (const Currency* c = find(key)) return *c;
    return *find(QString::fromLatin1(DEFAULT));
}

QString active_code() {
    return active;
}

void set_active_code(const QString& code) {
    // An unregistered code resets the choice to DEFAULT instead of keeping the previous one.
    active = is_registered(code) ? code : QString::fromLatin1(DEFAULT);
}

QString symbol(const QString& code) {
    return get(code).symbol;
}

QString name(const QString& code) {
    return i18n::is_rtl() ? get(code).name_ar : get(code).name_fr;
}

QString format_amount(const i18n::Value& amount, const QString& code) {
    if (amount.is_none()) return {};
    const Currency& c = get(code);
    const QString number = signed_body(amount, c);
    // Only the number is wrapped; the space and the symbol stay outside the marks.
    if (i18n::is_rtl()) return i18n::ltr(number) + u' ' + symbol(code);
    return number + u' ' + symbol(code);
}

QString format_number(const i18n::Value& amount, const QString& code) {
    // Unlike format_amount(), which returns an empty text for none, this one throws.
    if (amount.is_none()) throw DecimalError("no amount to format");
    return signed_body(amount, get(code));
}

std::optional<Decimal> parse_amount(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : i18n::strip_bidi(text)) {
        const char16_t u = c.unicode();
        // U+061C is also a direction mark, but strip_bidi() leaves it in, so it is dropped here
        // with the spaces.
        if (u == u' ' || u == 0x00A0 || u == 0x202F || u == 0x066C || u == 0x061C) continue;
        if (u >= 0x0660 && u <= 0x0669)
            plain += QChar(u'0' + (u - 0x0660));
        else if (u >= 0x06F0 && u <= 0x06F9)
            plain += QChar(u'0' + (u - 0x06F0));
        else if (u == u',' || u == 0x066B)  // Arabic decimal separator too
            plain += u'.';
        else if (u == 0x2212)  // minus sign
            plain += u'-';
        else
            plain += c;
    }
    plain = plain.trimmed();
    // At most one mark is removed, from one end, and case matters. This has to come before the
    // exponent check, because codes such as EUR and AED contain an E: "12 EUR" is "12EUR" by now
    // and must lose its code to be accepted.
    for (const QString& mark : {symbol(), active_code()}) {
        if (plain.endsWith(mark)) {
            plain.chop(mark.size());
            break;
        }
        if (plain.startsWith(mark)) {
            plain.remove(0, mark.size());
            break;
        }
    }
    // No exponent in an amount a person typed or a file brought: "1e9" is a slip of the keyboard,
    // not a billion. Stored numbers, which may carry one, are read back by the database layer.
    if (plain.contains(u'e', Qt::CaseInsensitive)) return std::nullopt;
    return Decimal::parse(plain);
}

}  // namespace darsova::i18n::currency
