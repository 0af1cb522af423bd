/*
 * Tells whether an object answers to a name.
 */
#include "darsova/ui/components/own_name.h"

#include <QVariant>

namespace darsova::ui::components {

bool bears_name(const QObject& object, const QString& name) {
    if (object.objectName() == name) return true;
    const QVariant own = object.property(OWN_NAME);
    // Without isValid, an object lacking the property would match an empty name.
    return own.isValid() && own.toString() == name;
}

}  // namespace darsova::ui::components
