/*
 * Gathers widgets of the settings screens into plain structs, so a test reads or clicks them as
 * members. Each struct's constructor does its lookups at once from a const page or tab, and the
 * two inline functions return the result by value. The structs hold raw pointers and own nothing:
 * the widgets belong to the page or tab, so a view must not be used after that object is
 * destroyed.
 */
#pragma once
// The settings page's tab widget and its five tabs as it holds them (LazyTab), and the backup
// tab's widgets, found by name (the page and the tab keep them to themselves); a name they do not
// carry fails the test (MissingChild).
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/modules/settings/backup_tab.h"
#include "darsova/ui/modules/settings/settings_page.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct SettingsView {
    explicit SettingsView(const ui::settings::SettingsPage& page)
        : tabs(child<QTabWidget>(page, "settings_tabs")),
          centre(child<ui::components::LazyTab>(page, "settings_centre")),
          currency(child<ui::components::LazyTab>(page, "settings_currency")),
          payments(child<ui::components::LazyTab>(page, "settings_payments")),
          alerts(child<ui::components::LazyTab>(page, "settings_alerts")),
          backup(child<ui::components::LazyTab>(page, "settings_backup")) {}
    QTabWidget* tabs;
    // The lazy wrapper and not the tab itself: a test reaches the real one through it, as in
    // centre->content_as<CentreTab>().
    ui::components::LazyTab* centre;
    ui::components::LazyTab* currency;
    ui::components::LazyTab* payments;
    ui::components::LazyTab* alerts;
    ui::components::LazyTab* backup;
};
inline SettingsView settings_view(const ui::settings::SettingsPage& page) {
    return SettingsView(page);
}

// Takes the tab itself and not its lazy wrapper, so a test can build a BackupTab alone, without a
// settings page.
struct BackupView {
    explicit BackupView(const ui::settings::BackupTab& tab)
        : folder(child<QLineEdit>(tab, "backup_folder")),
          every(child<QSpinBox>(tab, "backup_every")),
          keep(child<QSpinBox>(tab, "backup_keep")),
          history(child<ui::components::DataTable>(tab, "backup_history")),
          btn_browse(child<QPushButton>(tab, "backup_browse")),
          btn_save(child<QPushButton>(tab, "backup_save")),
          btn_backup(child<QPushButton>(tab, "backup_now")),
          btn_verify(child<QPushButton>(tab, "backup_verify")),
          btn_restore(child<QPushButton>(tab, "backup_restore")),
          btn_open(child<QPushButton>(tab, "backup_open_folder")) {}
    QLineEdit* folder;
    QSpinBox* every;
    QSpinBox* keep;
    ui::components::DataTable* history;
    QPushButton* btn_browse;
    QPushButton* btn_save;
    QPushButton* btn_backup;
    QPushButton* btn_verify;
    QPushButton* btn_restore;
    QPushButton* btn_open;
};
inline BackupView backup_view(const ui::settings::BackupTab& tab) {
    return BackupView(tab);
}

}  // namespace darsova::testing
