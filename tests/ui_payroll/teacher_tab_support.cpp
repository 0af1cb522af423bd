/*
 * Holds the clock still for each test and reads back both sides of the teachers' pay tab: the
 * cells it shows and the records it leaves. The table helpers go through the tab's view and its
 * exported rows, while audits and period_status query the database directly, so a test can compare
 * screen and storage.
 */
#include "teacher_tab_support.h"

#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/table_model.h"
#include "pay_tab_view.h"

namespace darsova::testing {

void TeacherTabTest::SetUp() {
    TeacherPayTest::SetUp();
    at_.emplace(clock::wall(QDate(2025, 3, 28), QTime(9, 5)));
}

void TeacherTabTest::TearDown() {
    // The clock is released before the base fixture goes down, the reverse of SetUp.
    at_.reset();
    TeacherPayTest::TearDown();
}

ui::components::AppContext TeacherTabTest::context(const std::set<QString>& permissions) {
    return {actor_with(permissions), std::nullopt};
}

std::function<bool(ui::components::QuickForm&)> TeacherTabTest::with_amount(const char* key,
                                                                            const char* amount) {
    return [key, amount](ui::components::QuickForm& f) {
        // The cast is unchecked: the key must name an amount field of the form.
        static_cast<ui::components::AmountField*>(f.widget(QString::fromLatin1(key)))
            ->set_amount(Money::of(Decimal::from_string(amount)));
        return true;
    };
}

QStringList TeacherTabTest::row_of(const ui::payroll::TeacherPayTab& tab, Id teacher_id) {
    const auto* table = pay_tab_view(tab).table;
    const auto* proxy = table->proxy();
    for (int r = 0; r < proxy->rowCount(); ++r) {
        if (proxy->data(proxy->index(r, 0), ui::components::ID_ROLE).toLongLong() != teacher_id) continue;
        // The proxy's row number serves as the index into the exported rows, so both must stay in
        // the same order.
        return table->rows_for_export().second[static_cast<std::size_t>(r)];
    }
    return {};
}

std::vector<QStringList> TeacherTabTest::rows(const ui::components::DataTable& table) {
    return table.rows_for_export().second;
}

long long TeacherTabTest::audits(const char* action, std::optional<Id> entity_id) {
    return read([&](db::Session& s) {
        if (entity_id)
            return s
                .scalar<long long>("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = ? AND entite_id = ?",
                                   QString::fromLatin1(action), QString::number(*entity_id))
                .value_or(0);
        return s
            .scalar<long long>("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = ?",
                               QString::fromLatin1(action))
            .value_or(0);
    });
}

// An empty string means that the teacher has no record for that month.
QString TeacherTabTest::period_status(Id teacher_id, const QString& mois) {
    return read([&](db::Session& s) {
        return s
            .scalar<QString>(
                "SELECT statut FROM PERIODES_REMUNERATION_ENSEIGNANTS WHERE enseignant_id = ? AND mois = ?",
                teacher_id, mois)
            .value_or(QString());
    });
}

}  // namespace darsova::testing
