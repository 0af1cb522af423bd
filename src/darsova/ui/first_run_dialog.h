#pragma once
// The first-run wizard: on a database without any user, the person setting up the centre names
// it, chooses the administrator's full name, user name and password, the interface language and
// the currency, which is locked from then on. Choosing a language switches the whole process to it
// at once (texts, direction), the form included. Everything is written in one transaction
// (settings::first_setup); the administrator is then signed in directly with the actor the dialog
// hands back.
#include <QDialog>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/services/security/access_control.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace darsova::ui {

class FirstRunDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FirstRunDialog(QWidget* parent = nullptr);

    // The administrator created, once the dialog was accepted.
    std::optional<services::Actor> actor;
    // The language chosen, once the dialog was accepted; "fr" until then.
    QString language = QStringLiteral("fr");

    // The create button: a password confirmation that differs is refused before anything else;
    // a business refusal is shown and leaves every field as typed; on success the dialog accepts.
    void _create();

  private:
    // Tests find the widgets by their names.
    QLineEdit* centre = nullptr;           // "setup_centre"
    QLineEdit* full_name = nullptr;        // "setup_full_name"
    QLineEdit* username = nullptr;         // "setup_username"
    QLineEdit* pw1 = nullptr;              // "setup_password"
    QLineEdit* pw2 = nullptr;              // "setup_password_confirm"
    QComboBox* lang = nullptr;             // "setup_language"
    QComboBox* currency = nullptr;         // "setup_currency"
    QPushButton* create_button = nullptr;  // "Primary" (the theme's), own name "setup_create"
    // Every text of the form in the current language (the language list changes it at once).
    void retranslate();
    QLabel* intro = nullptr;
    QLabel* note = nullptr;
    std::vector<std::pair<QLabel*, const char*>> labels;
};

}  // namespace darsova::ui
