#pragma once
// The settings page: a title, five tabs (centre, currency, payments, alerts, backup) and a note.
// The page holds no data and calls no service: each tab reads and writes its own settings. Only
// the tab in front is read, when the page refreshes and when another tab comes to the front; each
// tab is built the first time it is shown (LazyTab).
#include <QTabWidget>
#include <QWidget>

#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::settings {

class SettingsPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit SettingsPage(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reloads the tab in front only.
    void refresh() override;
    bool auto_refresh() const override;

    components::AppContext& ctx;

  private:
    // Tests, benchmarks and the screens' tour find the widgets by their names: the tab widget
    // "settings_tabs", and the tabs as it holds them (LazyTab, content_as<T>() gives the tab
    // itself) "settings_centre", "settings_currency", "settings_payments", "settings_alerts" and
    // "settings_backup".
    QTabWidget* tabs = nullptr;
};

}  // namespace darsova::ui::settings
