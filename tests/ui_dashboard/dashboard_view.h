#pragma once
// The dashboard's widgets, found by name (the page, its banner and its cards keep them to
// themselves); a name they do not carry fails the test (MissingChild).
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "darsova/ui/modules/dashboard/dashboard_sections.h"
#include "darsova/ui/modules/dashboard/kpi_card.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

// The card of an indicator under a page or the window showing it.
inline ui::dashboard::KpiCard* kpi(const QObject& under, const char* key) {
    return child<ui::dashboard::KpiCard>(under, QStringLiteral("kpi_") + QString::fromLatin1(key));
}
// The label showing a card's value.
inline QLabel* value_of(const ui::dashboard::KpiCard& card) {
    return child<QLabel>(card, "kpi_value");
}
inline QLabel* value_of(const QObject& under, const char* key) {
    return value_of(*kpi(under, key));
}

// The banner's labels and its reload button, under the banner or the page.
struct BannerView {
    explicit BannerView(const QObject& under)
        : centre(child<QLabel>(under, "dashboard_centre")),
          year(child<QLabel>(under, "dashboard_year")),
          today(child<QLabel>(under, "dashboard_today")),
          refresh(child<QPushButton>(under, "dashboard_refresh")) {}
    QLabel* centre;
    QLabel* year;
    QLabel* today;
    QPushButton* refresh;
};

// One section of indicators: its title, its grid (named after the title's key, '_' for '.') and
// its cards in the section's order.
struct SectionView {
    SectionView(const QObject& page, const ui::dashboard::Section& section) {
        const QString name = QString::fromLatin1(section.title_key).replace(u'.', u'_');
        grid = child<QGridLayout>(page, name);
        title = child<QLabel>(page, name + QStringLiteral("_title"));
        for (const char* key : section.keys) cards.push_back(kpi(page, key));
    }
    QGridLayout* grid = nullptr;
    QLabel* title = nullptr;
    std::vector<ui::dashboard::KpiCard*> cards;
};
// The section whose title has this key.
inline SectionView section_view(const QObject& page, const char* title_key) {
    for (const auto& section : ui::dashboard::SECTIONS())
        if (QLatin1String(section.title_key) == QLatin1String(title_key)) return SectionView(page, section);
    ADD_FAILURE() << "no dashboard section " << title_key;
    throw MissingChild(title_key);
}

// The alert lines, in the page's order.
inline QStringList alert_texts(const QObject& page) {
    auto* box = child<QVBoxLayout>(page, "dashboard_alerts");
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << qobject_cast<QLabel*>(box->itemAt(i)->widget())->text();
    return out;
}

}  // namespace darsova::testing
