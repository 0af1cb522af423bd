#include "darsova/ui/modules/attendance/day_nav.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/finance/finance_fields.h"

namespace darsova::ui::attendance {

std::pair<QWidget*, QDateEdit*> day_nav(QWidget* owner, std::function<void(const QDate&)> on_change) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* previous = new QPushButton;
    previous->setObjectName(QStringLiteral("day_previous"));
    previous->setIcon(owner->style()->standardIcon(QStyle::SP_ArrowBack));
    previous->setToolTip(i18n::tr("attendance.previous_day"));
    auto* next = new QPushButton;
    next->setObjectName(QStringLiteral("day_next"));
    next->setIcon(owner->style()->standardIcon(QStyle::SP_ArrowForward));
    next->setToolTip(i18n::tr("attendance.next_day"));

    auto* day = finance::date_edit(components::qdate());
    day->setObjectName(QStringLiteral("day_date"));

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
