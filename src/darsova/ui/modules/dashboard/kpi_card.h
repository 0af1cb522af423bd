#pragma once
// One indicator of the dashboard: its caption and its value, with a bar of its section's colour
// on the side where reading starts. Passive: the page hands it each new value.
#include <QString>

#include "darsova/foundation/value.h"
#include "darsova/ui/components/widgets.h"

class QLabel;

namespace darsova::ui::dashboard {

class KpiCard : public components::Card {
    Q_OBJECT
  public:
    KpiCard(const QString& key, const QString& color, QWidget* parent = nullptr);

    // An amount (none counts as 0) for the money keys, a count otherwise; a warning key that is
    // not zero turns the danger colour, any other value takes the usual look back.
    void set_value(const i18n::Value& v);

    const QString key;
    const QString color;

  private:
    // The card goes by "kpi_<key>" beside the theme's "Card"; tests find its labels by their own
    // names, the theme paints them by theirs ("KpiLabel", "KpiValue").
    QLabel* label = nullptr;  // "kpi_label"
    QLabel* value = nullptr;  // "kpi_value"
};

}  // namespace darsova::ui::dashboard
