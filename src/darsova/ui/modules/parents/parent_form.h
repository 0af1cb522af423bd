#pragma once
// The form in which a guardian's record is corrected. It sends the fields the user changed, as
// typed (trimming and checks are the service's), and is accepted only after the commit. When its read has
// failed, Save stays disabled: sending the empty fields would clear the stored columns.
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdint>
#include <map>

#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::parents {

class ParentForm : public QDialog {
    Q_OBJECT
  public:
    ParentForm(components::AppContext& ctx, std::int64_t parent_id, QWidget* parent = nullptr);

    void save();

  private:
    void load();

    components::AppContext& ctx;
    std::int64_t parent_id;
    // Tests find the widgets by name. The eight one-line fields by column name ("nom", "prenom",
    // "cin", "telephone", ...), each also the field's object name.
    std::map<QString, QLineEdit*> fields;
    QPlainTextEdit* info = nullptr;      // "informations"
    QPushButton* save_button = nullptr;  // "Primary" (the theme's), own name "parent_form_save"

    components::FormState state;
};

}  // namespace darsova::ui::parents
