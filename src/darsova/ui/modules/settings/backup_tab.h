#pragma once
// The backup tab of the settings page: where archives go and how often automatic backups are
// made, a backup made now (written off the window's thread, like the automatic one), the
// verification (off the window's thread too) and the restore of an archive, the backup folder opened in the
// file manager, and the history of recorded backups. A restore ends with a new sign-in: the data it brings
// back may no longer know the user.
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QWidget>
#include <functional>

#include "darsova/services/backup/backups.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::settings {

class BackupTab : public QWidget, public Page {
    Q_OBJECT
  public:
    // Builds the controls; reads nothing until refresh().
    explicit BackupTab(components::AppContext& ctx, QWidget* parent = nullptr);

    components::AppContext& ctx;

    // The three settings and the history, in one required read: a failure is shown and stops the
    // caller, the fields keep what they held.
    void refresh() override;
    // The typed folder, period and count are not saved yet.
    bool auto_refresh() const override;

    // The archive chosen in the file picker (caption `title`), empty when cancelled.
    QString pick_archive(const QString& title);

  public slots:
    void browse();
    void save_settings();
    // Starts the backup and returns at once; the result is said once it is recorded.
    void backup_now();
    // Both check the archive off the window's thread, under a progress dialog, and go on once it
    // is checked (wait_for_background() in tests).
    void verify();
    void restore();
    void open_folder();

  private:
    // Tests, benchmarks and the screens' tour find the widgets by their names.
    QLineEdit* folder = nullptr;               // "backup_folder"
    QSpinBox* every = nullptr;                 // "backup_every"
    QSpinBox* keep = nullptr;                  // "backup_keep"
    components::DataTable* history = nullptr;  // "backup_history", row identifier: the backup's id
    QPushButton* btn_browse = nullptr;         // "backup_browse"
    QPushButton* btn_save = nullptr;           // "backup_save"
    QPushButton* btn_backup = nullptr;         // "Primary" (the theme's), own name "backup_now"
    QPushButton* btn_verify = nullptr;         // "backup_verify"
    QPushButton* btn_restore = nullptr;        // "Danger" (the theme's), own name "backup_restore"
    QPushButton* btn_open = nullptr;           // "backup_open_folder"
    bool verify_off_thread(const QString& path,
                           std::function<void(const services::backup::Verification&)> then);
    void show_verification(const QString& path, const services::backup::Verification& result);
    void restore_verified(const QString& path, const services::backup::Verification& checked);
    // The folder, period and count as last read, to tell typing in progress.
    components::FormState state_;  // the three settings as last read
};

}  // namespace darsova::ui::settings
