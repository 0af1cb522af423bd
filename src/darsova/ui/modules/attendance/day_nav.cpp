/*
 * Builds one row of two buttons around a date field, where the field alone holds the state. The
 * buttons only move its date, and the field's own change signal is the single path to the caller's
 * callback, so a click, a typed date and a date set by code all arrive the same way.
 */
#include "darsova/ui/modules/attendance/day_nav.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::attendance {

std::pair<QWidget*, QDateEdit*> day_nav(QWidget* parent, std::function<void(const QDate&)> on_change) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* previous = new QPushButton(row);
    previous->setObjectName(QStringLiteral("day_previous"));
    previous->setIcon(parent->style()->standardIcon(QStyle::SP_ArrowBack));
    previous->setToolTip(i18n::tr("attendance.previous_day"));
    auto* day = components::popup_date(components::qdate(), row);
    day->setObjectName(QStringLiteral("day_date"));
    auto* next = new QPushButton(row);
    next->setObjectName(QStringLiteral("day_next"));
    next->setIcon(parent->style()->standardIcon(QStyle::SP_ArrowForward));
    next->setToolTip(i18n::tr("attendance.next_day"));

    // Calendar arithmetic carries over months and years: one day back from 1 January gives 31
    // December. Setting the date is enough here, as calling on_change as well would report the
    // same day twice.
    QObject::connect(previous, &QPushButton::clicked, day, [day] { day->setDate(day->date().addDays(-1)); });
    QObject::connect(next, &QPushButton::clicked, day, [day] { day->setDate(day->date().addDays(1)); });
    // Connected once the field holds today: building the navigator calls nothing.
    QObject::connect(day, &QDateEdit::dateChanged, row,
                     [on_change = std::move(on_change)](const QDate& d) { on_change(d); });

    layout->addWidget(previous);
    layout->addWidget(day);
    layout->addWidget(next);
    return {row, day};
}

}  // namespace darsova::ui::attendance
