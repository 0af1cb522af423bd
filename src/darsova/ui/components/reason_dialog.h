#pragma once
// The question asked before an undoing that needs a reason (cancelling a payment, unregistering a
// pupil from transport): what is undone, named in full (a receipt with its payer and amount, a
// pupil with the group), the reason typed under it, and two buttons that say what they do ("cancel
// the payment" / "keep it"), so that a "cancel" button never means two opposite things. Qt's
// input dialog sized itself to its label and cut its title; this one takes a width of its own.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace darsova::ui::components {

struct ReasonRequest {
    QString title;    // the window's title: the action
    QString subject;  // what the action undoes, named
    QString label;    // the reason field's label
    QString accept;   // the button that does it
    QString keep;     // the button that leaves everything as it was
};

class ReasonDialog : public QDialog {
    Q_OBJECT
  public:
    ReasonDialog(QWidget* parent, const ReasonRequest& request);
    QString reason() const;

  private:
    void go_on();

    // Tests find the widgets by their names.
    QLabel* subject = nullptr;             // "reason_subject"
    QLineEdit* field = nullptr;            // "reason"
    QLabel* error = nullptr;               // "reason_error": a blank reason is refused here
    QPushButton* accept_button = nullptr;  // "Danger" (the theme's), own name "reason_accept"
    QPushButton* keep_button = nullptr;    // "reason_keep"
};

}  // namespace darsova::ui::components
