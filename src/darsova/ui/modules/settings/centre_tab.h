#pragma once
// The centre tab of the settings page: the centre's identity, whether it runs school transport and
// employs each kind of salaried staff, the paper format of its documents (one Save, one write of
// the parts the user changed), and beside them the logo and the interface language. Saving asks the main
// window to show or hide at once what the answers switch; a language change asks it for a new window on this
// page.
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>
#include <map>
#include <vector>

#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::settings {

class CentreTab : public QWidget, public Page {
    Q_OBJECT
  public:
    // Builds the controls; reads nothing until refresh().
    explicit CentreTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // The identity, the answers, the paper format, the language selection and the logo preview,
    // replacing what was typed. A failed read keeps what was shown and disables Save.
    void refresh() override;

    struct YesNo {
        QString category;             // the staff category code; empty for the transport question
        QRadioButton* yes = nullptr;  // "<question>_yes": "transport_yes", or the category code in
        QRadioButton* no = nullptr;   // lower case ("sal_securite_no")
        QButtonGroup* group = nullptr;
    };

  public slots:
    void save();
    void choose_logo();
    void remove_logo();
    void change_language();

  private:
    QWidget* build_identity();
    QWidget* build_logo();
    QWidget* build_language();
    YesNo yes_no(const QString& category, const QString& name, QWidget* holder);
    void show_logo(const QString& stored);
    bool changed(const YesNo& q) const;

    components::AppContext& ctx;
    // Each widget is named after the field it edits ("nom", "paper", "logo", "lang"), the logo's and
    // the language's buttons "logo_choose", "logo_remove" and "lang_apply", Save "Primary".
    std::map<QString, QLineEdit*> f;  // identity field name -> its line edit
    YesNo transport;
    std::vector<YesNo> staff_radios;  // in the order of the staff categories
    QComboBox* paper = nullptr;       // data: "A4" or "A5"
    QPushButton* btn_save = nullptr;
    QLabel* logo = nullptr;
    QPushButton* btn_choose_logo = nullptr;
    QPushButton* btn_remove_logo = nullptr;
    QComboBox* lang = nullptr;  // data: the language code
    QPushButton* btn_language = nullptr;
    bool can_manage_ = false;
    QWidget* identity_ = nullptr;
    components::FormState state_;
};

}  // namespace darsova::ui::settings
