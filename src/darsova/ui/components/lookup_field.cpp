#include "darsova/ui/components/lookup_field.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

namespace darsova::ui::components {

namespace {

class EnterStays : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // Handed to the field itself, not through the application, which would travel an event
        // the field leaves unaccepted on to the dialog and its default button.
        // Handled, and said so: the application passes an unaccepted key on to the parents even
        // when a filter kept it.
        watched->event(event);
        event->accept();
        return true;
    }
};

}  // namespace

void lookup_field(QLineEdit* field) {
    field->installEventFilter(new EnterStays(field));
}

}  // namespace darsova::ui::components
