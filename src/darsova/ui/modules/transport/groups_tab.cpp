#include "darsova/ui/modules/transport/groups_tab.h"

namespace darsova::ui::transport {

GroupsTab::GroupsTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {}

void GroupsTab::refresh() {}

}  // namespace darsova::ui::transport
