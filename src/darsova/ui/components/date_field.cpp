/*
 * Keeps an optional date as the text of a line edit and reads it back on demand through
 * parse_typed_date, so the form fmt_date writes must be one that function accepts. Typing goes
 * through text_edited, a choice in the calendar through picked and a page's value through
 * set_date, and these emit date_changed. The calendar popup is built on first opening and then
 * kept.
 */
#include "darsova/ui/components/date_field.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "darsova/foundation/clock.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::components {

namespace {

// The value of a digit people type for a date, or -1.
int digit_value(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= 0x0660 && c <= 0x0669) return static_cast<int>(c - 0x0660);  // Arabic-Indic
    if (c >= 0x06F0 && c <= 0x06F9) return static_cast<int>(c - 0x06F0);  // Eastern Arabic-Indic
    return -1;
}

bool is_separator(char32_t c) {
    return c == U'/' || c == U'-' || c == U'.' || c == U' ' || c == 0x00A0;
}

// Direction marks that a copied date may carry.
bool is_mark(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::optional<QDate> parse_typed_date(const QString& text) {
    // Read by code point: a digit outside the basic plane is one character, never two halves.
    std::vector<QString> groups(1);
    for (const char32_t c : text.trimmed().toUcs4()) {
        if (is_mark(c)) continue;
        const int d = digit_value(c);
        if (d >= 0) {
            // Each digit is stored in its Latin form, because toInt below reads no other.
            groups.back() += QChar(u'0' + d);
        } else if (is_separator(c)) {
            // A separator closes a group that has digits; leading or repeated ones add nothing, so
            // "14 / 03 / 2012" still gives three groups.
            if (!groups.back().isEmpty()) groups.emplace_back();
        } else {
            return std::nullopt;
        }
    }
    // A trailing separator or a text without digits leaves an empty last group. Blank input thus
    // ends with no groups and is refused below.
    if (groups.back().isEmpty()) groups.pop_back();
    QString day, month, year;
    // Eight digits in one run are cut as 2, 2 and 4: "14032012" becomes 14, 03 and 2012. A
    // two-digit year is refused in either form.
    if (groups.size() == 1 && groups[0].size() == 8) {
        day = groups[0].left(2);
        month = groups[0].mid(2, 2);
        year = groups[0].mid(4);
    } else if (groups.size() == 3 && groups[0].size() <= 2 && groups[1].size() <= 2 &&
               groups[2].size() == 4) {
        day = groups[0];
        month = groups[1];
        year = groups[2];
    } else {
        return std::nullopt;
    }
    const QDate date(year.toInt(), month.toInt(), day.toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

DateField::DateField(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    edit_ = new QLineEdit;
    edit_->setObjectName(QStringLiteral("date_text"));
    edit_->setLayoutDirection(Qt::LeftToRight);
    button_ = new QToolButton;
    button_->setObjectName(QStringLiteral("date_calendar"));
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);  // Tab goes from the text to the next field
    row->addWidget(edit_, 1);
    row->addWidget(button_);
    setFocusProxy(edit_);
    // As tall as a line of text: a form hands its spare height to fields that may grow.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The style's font has to be in place before the text is measured; the sample has one digit
    // more than a date, as spare room.
    edit_->ensurePolished();
    edit_->setMinimumWidth(edit_->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 24);
    edit_->installEventFilter(this);

    // textEdited comes from typing and not from setText, so set_date and picked must emit
    // date_changed themselves.
    connect(edit_, &QLineEdit::textEdited, this, [this] { text_edited(); });
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        // A complete date is shown in the one display form.
        if (const auto d = date()) edit_->setText(fmt_date(*d));
    });
    connect(button_, &QToolButton::clicked, this, &DateField::open_calendar);
}

std::optional<QDate> DateField::date() const {
    const auto d = parse_typed_date(edit_->text());
    if (!d || *d < minimum_ || *d > maximum_) return std::nullopt;
    return d;
}

void DateField::set_date(const std::optional<QDate>& date) {
    const QString text = date && date->isValid() ? fmt_date(*date) : QString();
    if (text == edit_->text()) return;
    edit_->setText(text);
    emit date_changed();
}

bool DateField::blank() const {
    return edit_->text().trimmed().isEmpty();
}

bool DateField::acceptable() const {
    return blank() || date().has_value();
}

// The minimum must not lie after the maximum, since std::clamp in open_calendar needs them in
// order. Before the first opening the range is just stored, and open_calendar hands it to the new
// calendar.
void DateField::set_range(const QDate& minimum, const QDate& maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    if (calendar_) calendar_->setDateRange(minimum_, maximum_);
}

void DateField::text_edited() {
    // An unreadable text is marked, never silently replaced: the user sees what they typed.
    edit_->setProperty("invalid", !acceptable());
    // Style rules that depend on a property are not applied again by setProperty alone; polishing
    // anew makes the mark appear or vanish.
    edit_->style()->unpolish(edit_);
    edit_->style()->polish(edit_);
    emit date_changed();
}

void DateField::open_calendar() {
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setFrameShape(QFrame::StyledPanel);
        auto* box = new QVBoxLayout(popup_);
        box->setContentsMargins(0, 0, 0, 0);
        calendar_ = new QCalendarWidget;
        calendar_->setObjectName(QStringLiteral("date_popup_calendar"));
        setup_calendar(calendar_);
        calendar_->setDateRange(minimum_, maximum_);
        box->addWidget(calendar_);
        connect(calendar_, &QCalendarWidget::clicked, this, &DateField::picked);
        connect(calendar_, &QCalendarWidget::activated, this, &DateField::picked);
    }
    const QDate near = date().value_or(open_near_.isValid() ? open_near_ : clock::today());
    // The page's choice or today may lie outside the range: with the default one, a wish for 1890
    // opens at 1 January 1900.
    const QDate shown = std::clamp(near, minimum_, maximum_);
    calendar_->setSelectedDate(shown);
    calendar_->setCurrentPage(shown.year(), shown.month());
    // The size must be settled before the popup's width is used. Right to left, a field of 200 and
    // a popup of 260 pixels give x = -60, so their right edges meet.
    popup_->adjustSize();
    // Under the field, on the side where lines start.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QPoint at = mapToGlobal(QPoint(rtl ? width() - popup_->width() : 0, height()));
    popup_->move(at);
    popup_->show();
    calendar_->setFocus();
}

void DateField::picked(const QDate& date) {
    if (popup_) popup_->hide();
    // setText does not reach text_edited, so the property and the signal are handled here; the
    // signal comes even when the same date is picked again.
    edit_->setText(fmt_date(date));
    edit_->setProperty("invalid", false);
    edit_->setFocus();
    emit date_changed();
}

bool DateField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The button takes no focus, so these keys open the calendar from the keyboard; returning
        // true keeps them from the line edit.
        const bool opens =
            key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
        if (opens) {
            open_calendar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace darsova::ui::components
