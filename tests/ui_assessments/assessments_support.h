#pragma once
// What the assessments screens' tests share: the attendance fixture's group (today fixed on
// Wednesday 16 October 2024), evaluations and scores stored through the services, contexts acting
// with exactly the permissions under test in the fixture's school year, and reads made to fail.
#include <QString>
#include <optional>
#include <set>

#include "darsova/database/base.h"
#include "darsova/services/assessments/evaluations.h"
#include "darsova/ui/components/service_runner.h"
#include "services/test_attendance_fixture.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"

namespace darsova::testing {

inline const QDate kEvalDate(2024, 10, 10);
inline const std::set<QString> kAssessPermissions = {"evaluations.voir", "evaluations.gerer",
                                                     "documents.voir"};

class AssessmentScreenTest : public AttendanceTest {
  protected:
    // A context of a stored user holding exactly these permissions, in the fixture's year.
    ui::components::AppContext context(const std::set<QString>& permissions = kAssessPermissions) {
        return {actor_with(permissions), annee};
    }
    models::Evaluation evaluation(Id group_id, const QString& title, QDate date = kEvalDate,
                                  const i18n::Value& max = 20, const i18n::Value& coef = 1) {
        return write([&](db::Session& s) {
            return services::assessments::save_evaluation(s, full, group_id, title, date, max, coef);
        });
    }
    void scores(Id evaluation_id, const services::assessments::Scores& given) {
        write([&](db::Session& s) { services::assessments::save_scores(s, full, evaluation_id, given); });
    }
    // The stored score of an enrolment in an evaluation, as text ("" for none, "no row" without a row).
    QString stored(Id evaluation_id, Id enrolment) {
        return read([&](db::Session& s) {
            const auto n = db::select<models::Note>(
                s, "WHERE evaluation_id = ? AND inscription_groupe_id = ?", evaluation_id, enrolment);
            if (n.empty()) return QStringLiteral("no row");
            return n[0].note ? n[0].note->quantize(2).to_qstring() : QString();
        });
    }
    void archive(Id group_id) {
        write([&](db::Session& s) {
            auto g = db::get<models::GroupeScolaire>(s, group_id);
            g.statut_admin = QStringLiteral("ARCHIVE");
            db::update(s, g);
        });
    }
    // Renames a table so that reads of it fail, and back.
    void hide_table(const char* table) {
        write([&](db::Session& s) { s.exec(std::string("ALTER TABLE \"") + table + "\" RENAME TO GONE"); });
    }
    void restore_table(const char* table) {
        write([&](db::Session& s) { s.exec(std::string("ALTER TABLE GONE RENAME TO \"") + table + "\""); });
    }
};

// The text of a PDF file (pdftotext), empty when it cannot be read.
QString pdf_text(const QString& path);

}  // namespace darsova::testing
