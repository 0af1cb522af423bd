#include "darsova/ui/modules/attendance/teacher_subjects.h"

namespace darsova::ui::attendance {

std::map<std::int64_t, QString> subjects_by_teacher(db::Session& s) {
    std::map<std::int64_t, QString> out;
    s.each(
        "SELECT em.enseignant_id, m.abreviation FROM \"ENSEIGNANTS_MATIERES\" em "
        "JOIN \"MATIERES\" m ON m.id = em.matiere_id ORDER BY em.rowid",
        [&](const db::Statement& st) {
            QString& text = out[st.column_int64(0)];
            if (!text.isEmpty()) text += QStringLiteral(", ");
            text += st.column_text(1);
        });
    return out;
}

}  // namespace darsova::ui::attendance
