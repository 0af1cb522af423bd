#pragma once
// The counter chip of the attendance tabs: a card with the value in large type in its accent
// colour, a caption beneath it, and a 4 px bar of the colour on the edge where reading starts.
#include <QLabel>
#include <QString>

#include "darsova/ui/components/widgets.h"

namespace darsova::ui::attendance {

class StatChip : public components::Card {
    Q_OBJECT
  public:
    // `label` is the caption, already translated (possibly empty); `color` a "#RRGGBB" text. The
    // value shows "—" until the first set().
    StatChip(const QString& label, const QString& color, QWidget* parent = nullptr);

    // Shows the value as it is: a count as its digits, a text unchanged (no formatting, no
    // direction marks of its own).
    void set(long long v);
    void set(const QString& v);
    // Replaces the caption (the search tab captions its chips after each search).
    void set_caption(const QString& text);
    QString caption() const;

  private:
    // Tests and benchmarks read the value from its label, the theme's "ChipValue".
    QLabel* value_ = nullptr;
    QLabel* caption_ = nullptr;
};

}  // namespace darsova::ui::attendance
