#pragma once
// The modal form in which a teacher is created or changed: identity and contact, start date,
// status, availability and notes, the subjects and levels taught, and the pay mode in force. One
// press of Save writes everything in one write transaction; the dialog is accepted only after the
// commit, with teacher_id then holding the saved teacher.
//
// What the form does not show it does not change: the CIN of a user without
// "enseignants.donnees_sensibles", the links to subjects and levels no longer offered (inactive),
// an empty start date, a status outside the offered list. When the teacher could not be read,
// Save stays disabled, so a half-read teacher is never written back.
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdint>
#include <map>
#include <optional>

#include "darsova/database/models/pedagogy.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/teacher_pay/modes.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::teachers {

class TeacherForm : public QDialog {
    Q_OBJECT
  public:
    TeacherForm(components::AppContext& ctx, std::optional<std::int64_t> teacher_id = std::nullopt,
                QWidget* parent = nullptr);

    // The stored teacher, as the form loads it.
    struct Record {
        models::Enseignant teacher;
        std::vector<std::int64_t> matieres;
        std::vector<std::int64_t> niveaux;
        std::optional<services::teacher_pay::PayInForce> pay;  // in force today
    };
    Record load(db::Session& s) const;
    // The teacher fields the user changed (all of them for a new teacher), texts as typed (the
    // service trims them). The CIN is left out for a user who may not see it, and the stored
    // links the lists do not offer are kept: the save keeps what the form did not show.
    services::pedagogy::TeacherEdit edit() const;

    // The teacher the form is on: the one opened, or the one saved once the dialog is accepted.
    std::optional<std::int64_t> teacher_id() const { return teacher_id_; }

  public slots:
    void pay_mode_changed();
    void update_preview();
    void save();

  private:
    QWidget* build_form();
    QWidget* build_lists(const std::optional<Record>& record);
    void fill(const Record& record);

    components::AppContext& ctx;
    std::optional<std::int64_t> teacher_id_;
    // "nom", "prenom", "cin", "telephone", "adresse", "specialite".
    std::map<QString, QLineEdit*> f;
    QLabel* cin_label = nullptr;
    QDateEdit* date_debut = nullptr;
    QComboBox* status = nullptr;
    QPlainTextEdit* dispo = nullptr;
    QPlainTextEdit* info = nullptr;
    QLabel* preview = nullptr;
    bool can_pay = false;
    QComboBox* pay_mode = nullptr;
    components::AmountField* pay_value = nullptr;
    QLabel* pay_value_label = nullptr;
    QDateEdit* pay_start = nullptr;
    QListWidget* subjects = nullptr;
    QListWidget* levels = nullptr;
    QPushButton* save_button = nullptr;
    // What was loaded into the fields (nothing for a new teacher).
    components::FormState state;
    // The user may see and edit the CIN.
    bool sees_cin_ = false;
    // The start date, status and pay rows, placed above the lists.
    QWidget* terms_box_ = nullptr;
};

}  // namespace darsova::ui::teachers
