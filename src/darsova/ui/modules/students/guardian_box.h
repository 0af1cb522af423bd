#pragma once
// The guardian panel of the student form: one guardian (father or mother) identified by the
// national identity card number. A CIN already on file fetches the stored guardian, so that a
// guardian of another child is reused, never entered twice. The panel only reads (the lookup);
// the student form saves what data() returns, always as financial guardian and main contact.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/models/students.h"
#include "darsova/services/students/students.h"

namespace darsova::ui::students {

class GuardianBox : public QWidget {
    Q_OBJECT
  public:
    // The six text fields, in the order of the panel's rows.
    static constexpr const char* FIELDS[] = {"nom",        "prenom",     "telephone",
                                             "telephone2", "profession", "adresse"};

    explicit GuardianBox(QWidget* parent = nullptr);

    // Shows a stored guardian and binds the panel to it; relation "PERE" or "MERE" selects that
    // entry, anything else leaves the list as it is. The status line is left unchanged.
    void fill(const models::Parent& p, const std::optional<QString>& relation = std::nullopt);
    // The guardian as captured: the texts as typed (the save service trims and normalises them),
    // the bound guardian, and both marks set. The e-mail and notes are left out, so a guardian on
    // file keeps them.
    services::students::ParentRow data() const;
    // The guardian on file the panel is bound to (shown by fill() or found by its CIN), if any.
    std::optional<std::int64_t> bound_parent() const { return parent_id; }

  public slots:
    // Looks the typed CIN up (blank: clears the status line, nothing else changes).
    void find();

  private:
    // Tests find the widgets by name: "guardian_kind", "guardian_cin", "guardian_find", the status
    // line (the theme's "Muted") by its own name "guardian_status", and each of FIELDS as
    // "guardian_" and its key ("guardian_nom").
    std::optional<std::int64_t> parent_id;
    QComboBox* kind = nullptr;
    QLineEdit* cin = nullptr;
    QPushButton* find_button = nullptr;
    QLabel* status = nullptr;
    std::vector<QLineEdit*> f;  // in the order of FIELDS
};

}  // namespace darsova::ui::students
