#pragma once
// The one chart widget of the program: vertical bars, horizontal bars, lines or a ring under a
// title, or a centred message, painted with QPainter so that Arabic labels are shaped and the
// chart mirrors in right-to-left (numbers stay left to right). It reads and translates nothing:
// it paints what the last setter gave it. Pointing at a bar, a category, a slice or a ring legend
// row shows its value as a plain-text tooltip; the slice under the pointer is drawn pulled out.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include "darsova/ui/components/chart_model.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::components {

class ChartWidget : public QWidget {
    Q_OBJECT
  public:
    explicit ChartWidget(QWidget* parent = nullptr, int min_height = 250);

    // One series named after the title; no vmax lets the painter take nice_max of the values.
    void set_bar(const QString& title, const QStringList& labels, const std::vector<double>& values,
                 const QString& color = QString::fromLatin1(theme::ACCENT),
                 std::optional<double> vmax = std::nullopt, const QString& suffix = {});
    void set_hbar(const QString& title, const QStringList& labels, const std::vector<double>& values,
                  const QString& color = QString::fromLatin1(theme::ACCENT),
                  std::optional<double> vmax = std::nullopt, const QString& suffix = {});
    void set_lines(const QString& title, const QStringList& labels, std::vector<charts::Series> series);
    // Empty colours mean PALETTE. counts: head counts as plain numbers, else amounts in the
    // active currency; slice_pct: shares beside the slices, else only in the legend.
    void set_pie(const QString& title, const QStringList& labels, const std::vector<double>& values,
                 const QStringList& colors = {}, bool counts = false, bool slice_pct = true);
    void set_message(const QString& title, const QString& message);

    // Follows the widget's layout direction (the application's: right to left in Arabic).
    bool rtl() const { return layoutDirection() == Qt::RightToLeft; }

    const charts::State& state() const { return state_; }
    // What the last paint recorded: the hover targets, the ring's slices and geometry.
    const std::vector<charts::HitEntry>& hit() const { return hit_; }
    const charts::RingRecords& ring() const { return ring_; }
    // The ring slice under the pointer, drawn pulled out.
    std::optional<int> hover() const { return hover_; }
    std::optional<int> slice_at(const QPointF& pos) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void set(charts::Kind kind, const QString& title, const QStringList& labels,
             std::vector<charts::Series> series, std::optional<double> vmax = std::nullopt,
             const QString& suffix = {});

    charts::State state_;
    std::vector<charts::HitEntry> hit_;
    std::optional<int> hover_;
    charts::RingRecords ring_;
};

}  // namespace darsova::ui::components
