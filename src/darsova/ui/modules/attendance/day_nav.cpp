#include "darsova/ui/modules/attendance/day_nav.h"

#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::attendance {

namespace {

// Sets up the field's calendar just before its first use; the field builds the pop-up on demand.
class CalendarOnFirstUse : public QObject {
  public:
    explicit CalendarOnFirstUse(QDateEdit* field) : QObject(field), field_(field) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (watched == field_ && (type == QEvent::MouseButtonPress || type == QEvent::KeyPress)) {
            field_->removeEventFilter(this);
            components::setup_calendar(field_->calendarWidget());
            deleteLater();
        }
        return false;
    }

  private:
    QDateEdit* field_;
};

}  // namespace

QDateEdit* date_field(const QDate& date, QWidget* parent) {
    auto* field = new QDateEdit(parent);
    // Left to right before the pop-up is switched on: ltr_date would build the calendar at once.
    components::ltr_date(field, QStringLiteral("dd/MM/yyyy"));
    field->setCalendarPopup(true);
    field->installEventFilter(new CalendarOnFirstUse(field));
    field->setDate(date);
    return field;
}

std::pair<QWidget*, QDateEdit*> day_nav(QWidget* parent, std::function<void(const QDate&)> on_change) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* previous = new QPushButton(row);
    previous->setObjectName(QStringLiteral("day_previous"));
    previous->setIcon(parent->style()->standardIcon(QStyle::SP_ArrowBack));
    previous->setToolTip(i18n::tr("attendance.previous_day"));
    auto* day = date_field(components::qdate(), row);
    day->setObjectName(QStringLiteral("day_date"));
    auto* next = new QPushButton(row);
    next->setObjectName(QStringLiteral("day_next"));
    next->setIcon(parent->style()->standardIcon(QStyle::SP_ArrowForward));
    next->setToolTip(i18n::tr("attendance.next_day"));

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
