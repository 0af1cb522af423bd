#pragma once
// The modal form in which a student is recorded or changed, with the guardian in a second tab.
// The form validates nothing itself: Save hands the student and the guardian to one service call
// in one write transaction, a refusal comes back as a warning with the dialog left open, and the
// dialog is accepted only after the commit, with saved_id() then giving the saved student.
//
// An edit sends what the user changed (FormState), so what the form does not show it does not
// send: the health note to a user without the right to see it, the transport choice and its
// district when the centre runs no transport, a stored district that is no longer offered (until
// the user picks an entry). The service then keeps the stored values. When a read the
// form needs has failed, Save stays disabled, so a half-read student is never written back.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cstdint>
#include <optional>

#include "darsova/services/students/students.h"
#include "darsova/ui/components/date_field.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"

namespace darsova::ui::students {

class GuardianBox;

class StudentForm : public QDialog {
    Q_OBJECT
  public:
    StudentForm(components::AppContext& ctx, std::optional<std::int64_t> eleve_id = std::nullopt,
                QWidget* parent = nullptr);

    // The student fields as the widgets hold them (texts as typed; the service trims them), less
    // the fields the form keeps out of the update (see above).
    services::students::StudentData data() const;

    // The student saved, once Save was accepted; the student edited (none for a new one), before.
    std::optional<std::int64_t> saved_id() const { return eleve_id; }

  public slots:
    void transport_changed();
    void pick_photo();
    void save();

  private:
    // Tests find the widgets by their object names, the members' own ("photo_browse" for browse);
    // the Save button keeps the theme's "Primary" beside its own name "student_form_save".
    components::AppContext& ctx;
    std::optional<std::int64_t> eleve_id;

    QTabWidget* tabs = nullptr;
    QLineEdit* nom = nullptr;
    QLineEdit* prenom = nullptr;
    QComboBox* sexe = nullptr;
    components::DateField* naissance = nullptr;
    QLineEdit* telephone = nullptr;
    QLineEdit* adresse = nullptr;
    QLabel* transport_label = nullptr;
    QComboBox* transport = nullptr;
    QLabel* quartier_label = nullptr;
    QComboBox* quartier = nullptr;
    QCheckBox* maladie = nullptr;
    QLineEdit* note_sante = nullptr;
    QLineEdit* etab = nullptr;
    QLineEdit* photo = nullptr;
    QPushButton* browse = nullptr;
    QPlainTextEdit* info = nullptr;
    GuardianBox* guardian = nullptr;
    QPushButton* save_button = nullptr;

    void build_student_tab();
    void build_guardian_tab();
    // One read: the districts offered, the transport switch and, for an edit, the student with its
    // guardian. After a failed read Save stays disabled.
    void load();

    // What the fields showed once loaded: the save sends what the user changed.
    components::FormState state;
    // False until transport_enabled answered yes: the transport rows are then hidden and left out.
    bool transport_feature_ = false;
};

}  // namespace darsova::ui::students
