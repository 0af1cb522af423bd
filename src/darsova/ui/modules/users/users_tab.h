#pragma once
// The accounts of the centre and what may be done with them: create and edit (the account
// dialog), give another user a new password, enable or disable an account, and change one's own
// password after typing the current one. Built without reading: refresh() reads, on first show.
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <optional>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::users {

class UsersTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit UsersTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // Every account, by full name; a failed read empties the list.
    void refresh() override;

    void new_user();
    void edit();
    void reset();
    void toggle();
    void change_own();
    // A new password typed twice: the text, or nothing after a cancel or two different texts
    // (said to the user).
    std::optional<QString> ask_password(const QString& title);

  private:
    // Tests find the widgets by their names.
    components::AppContext& ctx;
    components::DataTable* table = nullptr;  // "users_table", row identifier: the account's id
    QPushButton* btn_new = nullptr;          // "users_new"
    QPushButton* btn_edit = nullptr;         // "users_edit"
    QPushButton* btn_reset = nullptr;        // "users_reset"
    QPushButton* btn_toggle = nullptr;       // "users_toggle"
    QPushButton* btn_own = nullptr;          // "users_own_password"
};

}  // namespace darsova::ui::users
