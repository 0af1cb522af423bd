/*
 * Builds one indicator card and repaints it whenever a value is handed over. The key given at
 * construction settles the caption, the card's own name and, through is_money_kpi and is_warn_kpi,
 * how set_value writes and colours the figure. Nothing else is remembered between two values.
 */
#include "darsova/ui/modules/dashboard/kpi_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/dashboard/dashboard_sections.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::dashboard {

namespace {

// None counts as zero, so a warning card without a figure stays in its usual look. Text does not,
// even "0".
bool is_zero(const i18n::Value& v) {
    return std::visit(
        [](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, long long> || std::is_same_v<T, double>)
                return x == 0;
            else if constexpr (std::is_same_v<T, Decimal>)
                return x.is_zero();
            else
                return std::is_same_v<T, std::monostate>;
        },
        v.variant());
}

}  // namespace

KpiCard::KpiCard(const QString& key, const QString& color, QWidget* parent)
    : components::Card(parent), key(key), color(color) {
    setProperty(components::OWN_NAME, QStringLiteral("kpi_") + key);
    setStyleSheet(components::accent_card_style(color));
    setMinimumWidth(170);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(2);
    label = new QLabel(i18n::tr(QStringLiteral("dashboard.kpi.") + key), this);
    label->setObjectName(QStringLiteral("KpiLabel"));
    components::own_name(label, "kpi_label");
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // A dash stands in until the first set_value, so an unread card is not taken for a zero.
    value = new QLabel(QString(QChar(0x2014)), this);
    value->setObjectName(QStringLiteral("KpiValue"));
    components::own_name(value, "kpi_value");
    value->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    layout->addWidget(value, 1);
}

void KpiCard::set_value(const i18n::Value& v) {
    if (is_money_kpi(key)) {
        // The number and the symbol share one rich-text label to have two sizes; the symbol is
        // escaped because it is read as HTML.
        const i18n::Value amount = v.is_none() ? i18n::Value(0) : v;
        value->setText(QStringLiteral("<span style='font-size:17pt;font-weight:700'>") +
                       i18n::currency::format_number(amount) +
                       QStringLiteral("</span>&nbsp;<span style='font-size:10pt;color:") +
                       QString::fromLatin1(theme::MUTED) + QStringLiteral("'>") +
                       i18n::currency::symbol().toHtmlEscaped() + QStringLiteral("</span>"));
    } else {
        // A count, grouped as amounts are in both languages.
        if (v.is_integer())
            value->setText(components::fmt_count(std::get<long long>(v.variant())));
        else
            value->setText(v.is_none() ? QStringLiteral("0") : v.text());
    }
    // Set at every call, since the empty sheet is what takes the danger colour off: 3 expired
    // permits turn the card, a later 0 clears it.
    value->setStyleSheet(is_warn_kpi(key) && !is_zero(v)
                             ? QStringLiteral("color: ") + QString::fromLatin1(theme::DANGER) + u';'
                             : QString());
}

}  // namespace darsova::ui::dashboard
