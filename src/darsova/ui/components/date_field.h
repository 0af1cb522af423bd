#pragma once
// The field of a date that may be left blank (a birth date, a start date): a line of text that
// takes a typed date, with or without separators ("14032012", "14/03/2012", "14-3-2012",
// "14.03.2012", in Latin or Arabic-Indic digits), and a button that opens a calendar. Tab leaves
// the field like any line of text; the calendar of a blank field opens near a date the page
// chooses (today, or the usual age of a pupil for a birth date). The date reads left to right in
// both languages.
#include <QDate>
#include <QString>
#include <QWidget>
#include <optional>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QToolButton;

namespace darsova::ui::components {

// The date a person typed, or nothing when the text is not a real date: day, month and a
// four-digit year, either as eight digits or separated by '/', '-', '.' or spaces. Latin and
// Arabic-Indic digits only.
std::optional<QDate> parse_typed_date(const QString& text);

class DateField : public QWidget {
    Q_OBJECT
    // What FormState compares: the date shown, or a null date when blank or unreadable.
    Q_PROPERTY(QDate date READ shown_date USER true)

  public:
    explicit DateField(QWidget* parent = nullptr);

    // The date shown, or nothing when the field is blank or its text is not a date.
    std::optional<QDate> date() const;
    QDate shown_date() const { return date().value_or(QDate()); }
    // Shows the date, or a blank field for nothing.
    void set_date(const std::optional<QDate>& date);
    // Blank, or a text that reads as a date within the range.
    bool acceptable() const;
    bool blank() const;
    // The dates the field accepts (the calendar offers the same).
    void set_range(const QDate& minimum, const QDate& maximum);
    // Where the calendar of a blank field opens (today by default).
    void set_open_near(const QDate& date) { open_near_ = date; }

    QLineEdit* editor() const { return edit_; }
    QToolButton* calendar_button() const { return button_; }
    // The calendar, created on its first opening; null before.
    QCalendarWidget* calendar() const { return calendar_; }

  public slots:
    void open_calendar();

  signals:
    void date_changed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void text_edited();
    void picked(const QDate& date);

    QLineEdit* edit_ = nullptr;
    QToolButton* button_ = nullptr;
    QFrame* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    QDate minimum_{1900, 1, 1};
    QDate maximum_{2999, 12, 31};
    QDate open_near_;
};

}  // namespace darsova::ui::components
