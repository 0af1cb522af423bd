#pragma once
// The program's message box: an icon, the text and its buttons, in a box that fits the screen. Qt's
// own box sizes itself once, before the style sheet gives its label the program's font, and never
// breaks a path: a long text or a path came out cut at the box's edge. Here the text wraps within a
// width taken from the screen, a path breaking after its separators, and the box grows in height.
#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

namespace darsova::ui::components {

// The text as shown: plain, with a break allowed after each "/" and "\" of a long word (a path),
// which the label would otherwise keep on one line whatever its length.
QString breakable_text(const QString& text);

class MessageBox : public QDialog {
    Q_OBJECT
  public:
    // Titled with the application's name; the first button is the default one.
    MessageBox(QMessageBox::Icon icon, const QString& text, const QStringList& buttons, QWidget* parent);
    // Shows the box and waits: the position of the button clicked, -1 when closed otherwise.
    int ask();
    QMessageBox::Icon icon() const { return icon_; }

  private:
    QLabel* label = nullptr;  // "message_text"
    QList<QPushButton*> buttons;
    QMessageBox::Icon icon_;
    int clicked_ = -1;
};

}  // namespace darsova::ui::components
