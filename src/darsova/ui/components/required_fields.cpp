/*
 * Each check stops at the first blank field, so the user gets one warning at a time.
 */
#include "darsova/ui/components/required_fields.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/prompts.h"

namespace darsova::ui::components {

void focus_field(QWidget* field) {
    // From the field outwards: each stack (a tab widget's pages) shows the page that holds it.
    for (QWidget* inner = field; inner && inner->parentWidget(); inner = inner->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(inner->parentWidget());
        // indexOf() is -1 for a child of the stack that is not one of its pages; such a child is
        // passed over.
        if (stack && stack->indexOf(inner) >= 0) {
            // A tab widget keeps its pages in an inner stack; switching through the tab widget
            // keeps its tab bar in step with the page.
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(inner);
            else
                stack->setCurrentWidget(inner);
        }
    }
    field->setFocus(Qt::OtherFocusReason);
}

bool refuses_blank(QWidget* parent, std::initializer_list<RequiredField> fields) {
    for (const RequiredField& f : fields) {
        // Spaces alone count as empty; the field's own text is left as typed.
        if (!f.field->text().trimmed().isEmpty()) continue;
        prompts().warn(parent, i18n::tr("errors.field_required", {{QStringLiteral("field"), f.name}}));
        focus_field(f.field);
        return true;
    }
    return false;
}

}  // namespace darsova::ui::components
