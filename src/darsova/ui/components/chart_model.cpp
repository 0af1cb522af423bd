/*
 * Defines the shared chart colours and the small pure functions that turn values into alignments,
 * number texts, scale tops and percentages. The painters call them so that every chart formats its
 * numbers alike.
 */
#include "darsova/ui/components/chart_model.h"

#include <cmath>

#include "darsova/ui/theme.h"

namespace darsova::ui::components::charts {

const QStringList PIE_PALETTE = {QStringLiteral("#2563EB"), QStringLiteral("#0D9488"),
                                 QStringLiteral("#8B5CF6"), QStringLiteral("#F59E0B"),
                                 QStringLiteral("#EC4899"), QStringLiteral("#10B981"),
                                 QStringLiteral("#EF4444"), QStringLiteral("#64748B")};
const QColor GRID(QStringLiteral("#E5E8EC"));
const QColor AXIS(QStringLiteral("#AEB6BF"));
const QColor TEXT(QString::fromLatin1(theme::TEXT));
const QColor MUTED(QString::fromLatin1(theme::MUTED));

Qt::Alignment reading_edge(bool rtl, bool trailing) {
    // The two flags cancel out: the trailing side of a right-to-left layout is the left.
    const bool right = rtl != trailing;
    return (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
}

namespace {

// "1234567" -> "1 234 567" (digits only, no sign).
QString grouped(const QString& digits) {
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A space goes in wherever a multiple of three digits remains: for "12500" only at i = 2,
        // with 3 left.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += QLatin1Char(' ');
        out += digits[i];
    }
    return out;
}

}  // namespace

QString compact_number(double v) {
    const bool whole = std::floor(v) == v;
    QString text = QString::number(v, 'f', whole ? 0 : 2);
    QString sign;
    // The sign is taken off first, because grouped would count it as a digit and turn "-123" into
    // "- 123".
    if (text.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        text.remove(0, 1);
    }
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0) return sign + grouped(text);
    return sign + grouped(text.left(point)) + QLatin1Char(',') + text.mid(point + 1);
}

double nice_max(double v) {
    if (v <= 0) return 1;
    // p is the power of ten at or below v: for 30 it is 10, the steps 10, 20 and 25 fall short,
    // and 50 is returned.
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (m * p >= v) return m * p;
    }
    return 10 * p;
}

// Callers rule out a zero total first, since the quotient could not be converted to an integer.
QString percent_of(double v, double total) {
    // nearbyint rounds halves to even in the default rounding mode.
    return QString::number(static_cast<long long>(std::nearbyint(100.0 * v / total)));
}

}  // namespace darsova::ui::components::charts
