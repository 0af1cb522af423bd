#pragma once
// The transport groups tab: the groups with their capacity, fee, driver and vehicle, and the
// students each group serves.
#include <QWidget>

#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::transport {

class GroupsTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit GroupsTab(components::AppContext& ctx, QWidget* parent = nullptr);

    void refresh() override;

    components::AppContext& ctx;
};

}  // namespace darsova::ui::transport
