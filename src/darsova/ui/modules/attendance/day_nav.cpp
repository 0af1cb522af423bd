#include "darsova/ui/modules/attendance/day_nav.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/finance/finance_fields.h"

namespace darsova::ui::attendance {

void _fit_date(QDateEdit* field) {
    // The size hint leaves out the room that the style sheet gives the pop-up arrow, which then
    // hides the year's last digit.
    field->ensurePolished();
    // The hint counts the text, the frame and the arrow, not the sheet's text margins (8 + 32 px).
    field->setMinimumWidth(field->sizeHint().width() + 40);
}

std::pair<QWidget*, QDateEdit*> _day_nav(QWidget* owner, std::function<void(const QDate&)> on_change) {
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
    _fit_date(day);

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
