/*
 * Builds style-sheet text for combo boxes, date fields and spin boxes, and prepares date fields
 * with their calendars. Both style functions call arrow_png, which draws a triangle into the data
 * folder the first time a colour and direction are asked for and reuses the file afterwards.
 * Layout goes through ltr_date_field and calendar settings through setup_calendar. popup_date
 * keeps the two apart: it lays the field out while the pop-up is off, switches the pop-up on, then
 * installs a filter that prepares the calendar at the first press.
 */
#include "darsova/ui/components/date_fields.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTextCharFormat>

#include "darsova/config.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::components {

namespace {

// Sets up the field's calendar just before its first use; the field builds the pop-up on demand.
class CalendarOnFirstUse : public QObject {
  public:
    explicit CalendarOnFirstUse(QDateEdit* field) : QObject(field), field_(field) {}

    // The filter sees the press before the field does, so the calendar is built and localised
    // before the pop-up can open. The pop-up must already be switched on, because calendarWidget()
    // returns null without it and setup_calendar does not check.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (watched == field_ && (type == QEvent::MouseButtonPress || type == QEvent::KeyPress)) {
            // Removing the filter first makes the setup run once. The object is still executing
            // here, so it is freed through deleteLater() and not deleted directly.
            field_->removeEventFilter(this);
            setup_calendar(field_->calendarWidget());
            deleteLater();
        }
        // False passes the event on, so the first click still opens the pop-up and the first key
        // still reaches the date.
        return false;
    }

  private:
    // The field is also the QObject parent, so the filter is destroyed with it at the latest.
    QDateEdit* field_;
};

}  // namespace

QString arrow_png(const QString& color, bool up) {
    // The "#" is dropped for the file name alone; QColor below takes the colour as given.
    // "#1F4E79" leads to "fleche_liste_1f4e79.png", or to "fleche_haut_1f4e79.png" when up is set.
    QString digits = color;
    while (digits.startsWith(u'#')) digits.remove(0, 1);
    while (digits.endsWith(u'#')) digits.chop(1);
    const QString path =
        QDir(config::data_dir())
            .filePath((up ? QStringLiteral("fleche_haut_") : QStringLiteral("fleche_liste_")) +
                      digits.toLower() + QStringLiteral(".png"));
    // An image already on disk is reused unread, so a change to the shape or size drawn here does
    // not show while files of the same name remain.
    if (!QFileInfo::exists(path)) {
        QImage image(24, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(color));
        // y grows downwards: the tip at y = 2 with its base at y = 14 points up, and the reverse
        // points down.
        if (up)
            p.drawPolygon(QPolygonF({QPointF(1, 14), QPointF(23, 14), QPointF(12, 2)}));
        else
            p.drawPolygon(QPolygonF({QPointF(1, 2), QPointF(23, 2), QPointF(12, 14)}));
        p.end();
        // A file that cannot be written only costs the arrow image; nothing to report.
        image.save(path);
    }
    QString out = path;
    // A backslash is an escape character in a style sheet, so the path needs forward slashes to
    // work inside url("...").
    out.replace(u'\\', u'/');
    return out;
}

QString combo_styles(bool rtl, const QString& arrow, const QString& bg, const QString& border,
                     const QString& text, const QString& selection) {
    const QString url = arrow_png(arrow);
    const QString side = rtl ? QStringLiteral("left") : QStringLiteral("right");
    const QString pad = rtl ? QStringLiteral("padding-left: 32px; padding-right: 8px;")
                            : QStringLiteral("padding-right: 32px; padding-left: 8px;");
    // The 28 px arrow area fits in the 32 px of padding, which leaves 4 px between text and arrow;
    // change the two together.
    QString out = QStringLiteral(
        "\n"
        "QComboBox { background-color: {bg}; color: {text}; border: 1px solid {border}; border-radius: 5px; "
        "min-height: 22px; {pad} }\n"
        "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center {side}; width: 28px; "
        "border: none; }\n"
        "QComboBox::down-arrow { image: url(\"{url}\"); width: 12px; height: 8px; }\n"
        "QComboBox QAbstractItemView { background-color: {bg}; color: {text}; "
        "selection-background-color: {selection};\n"
        "    selection-color: {text}; border: 1px solid {border}; }\n"
        "QComboBox QAbstractItemView::item { min-height: 24px; padding: 2px 8px; }\n"
        "QDateEdit { padding-right: 32px; padding-left: 8px; }\n"
        "QDateEdit::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 28px; "
        "border: none; }\n"
        "QDateEdit::down-arrow { image: url(\"{url}\"); width: 12px; height: 8px; }\n");
    out.replace(QStringLiteral("{bg}"), bg)
        .replace(QStringLiteral("{text}"), text)
        .replace(QStringLiteral("{border}"), border)
        .replace(QStringLiteral("{selection}"), selection)
        .replace(QStringLiteral("{side}"), side)
        .replace(QStringLiteral("{pad}"), pad)
        .replace(QStringLiteral("{url}"), url);
    return out;
}

// With rtl false, side is "right" and inner is "left": the buttons sit at the right edge and their
// dividing line faces the text. With rtl true both are swapped. The 18 px buttons fit in the 22 px
// of padding.
QString spin_styles(bool rtl, const QString& arrow, const QString& border) {
    const QString side = rtl ? QStringLiteral("left") : QStringLiteral("right");
    const QString inner = rtl ? QStringLiteral("right") : QStringLiteral("left");
    QString out = QStringLiteral(
        "\n"
        "QSpinBox, QDoubleSpinBox { padding-{side}: 22px; }\n"
        "QSpinBox::up-button, QDoubleSpinBox::up-button { subcontrol-origin: border; subcontrol-position: "
        "top "
        "{side}; width: 18px; border: none; border-{inner}: 1px solid {border}; }\n"
        "QSpinBox::down-button, QDoubleSpinBox::down-button { subcontrol-origin: border; "
        "subcontrol-position: "
        "bottom {side}; width: 18px; border: none; border-{inner}: 1px solid {border}; }\n"
        "QSpinBox::up-arrow, QDoubleSpinBox::up-arrow { image: url(\"{up}\"); width: 9px; height: 6px; }\n"
        "QSpinBox::down-arrow, QDoubleSpinBox::down-arrow { image: url(\"{down}\"); width: 9px; height: 6px; "
        "}\n");
    out.replace(QStringLiteral("{side}"), side)
        .replace(QStringLiteral("{inner}"), inner)
        .replace(QStringLiteral("{border}"), border)
        .replace(QStringLiteral("{up}"), arrow_png(arrow, true))
        .replace(QStringLiteral("{down}"), arrow_png(arrow));
    return out;
}

QDateTimeEdit* ltr_date_field(QDateTimeEdit* field, const QString& fmt) {
    // Direction first: a right-to-left field reverses the sections of a format set before it.
    field->setLayoutDirection(Qt::LeftToRight);
    field->setDisplayFormat(fmt);
    const bool rtl_app = qApp && QApplication::layoutDirection() == Qt::RightToLeft;
    field->setAlignment((rtl_app ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
    // With the pop-up on, calendarWidget() creates the calendar if there is none yet, so this call
    // bears the cost that popup_date puts off.
    if (field->calendarPopup() && field->calendarWidget()) setup_calendar(field->calendarWidget());
    // The size hint counts the text, the frame and the arrow, not the room the style sheet gives
    // the text beside the arrow (8 + 32 px): without it the year's last digit is hidden.
    field->ensurePolished();
    // Polishing beforehand applies the style sheet, so the hint is measured with the font and
    // frame really used.
    field->setMinimumWidth(field->sizeHint().width() + 40);
    return field;
}

QLocale calendar_locale() {
    return i18n::is_rtl() ? QLocale(QLocale::Arabic, QLocale::Morocco)
                          : QLocale(QLocale::French, QLocale::France);
}

void setup_calendar(QCalendarWidget* cal) {
    // The locale has to come before the first day of the week: a locale change makes
    // QCalendarWidget take that locale's own first day, which would undo Monday.
    cal->setLocale(calendar_locale());
    cal->setLayoutDirection(i18n::is_rtl() ? Qt::RightToLeft : Qt::LeftToRight);
    cal->setFirstDayOfWeek(Qt::Monday);
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cal->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    cal->setGridVisible(false);
    cal->setMinimumSize(300, 250);

    QTextCharFormat weekend;
    weekend.setForeground(QColor(QString::fromLatin1(theme::DANGER)));
    cal->setWeekdayTextFormat(Qt::Saturday, weekend);
    cal->setWeekdayTextFormat(Qt::Sunday, weekend);

    QTextCharFormat today;
    today.setFontWeight(QFont::Bold);
    today.setForeground(QColor(QString::fromLatin1(theme::PRIMARY)));
    today.setBackground(QColor(QString::fromLatin1(theme::SELECTION)));
    // A date's format is applied over its weekday's, so when today is a Saturday it shows in the
    // primary colour, not the danger one. The mark belongs to the date read here and does not move
    // by itself.
    cal->setDateTextFormat(clock::today(), today);
}

QDateEdit* popup_date(const QDate& date, QWidget* parent) {
    auto* field = new QDateEdit(parent);
    // Left to right before the pop-up is switched on: ltr_date would build the calendar at once.
    ltr_date(field);
    field->setCalendarPopup(true);
    field->installEventFilter(new CalendarOnFirstUse(field));
    field->setDate(date);
    return field;
}

}  // namespace darsova::ui::components
