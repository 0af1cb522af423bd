#include "darsova/services/finance/payment_filter.h"

#include "darsova/database/base.h"
#include "darsova/foundation/text.h"
#include "darsova/services/naming.h"

namespace darsova::services::finance {

PaymentFilter payment_filter(const QDate& start, const QDate& end, const std::optional<QString>& status,
                             const QString& text, bool walked) {
    PaymentFilter f;
    f.where = walked ? "WHERE +date_paiement >= ? AND +date_paiement <= ?"
                     : "WHERE date_paiement >= ? AND date_paiement <= ?";
    f.args = {db::to_sql(start), db::to_sql(end)};
    if (status && !status->isEmpty()) {
        f.where += " AND statut = ?";
        f.args.push_back(db::to_sql(*status));
    }
    const QString needle = naming::strip(text);
    if (!needle.isEmpty()) {
        // Both sides folded with full Unicode case folding, so "é" finds "É" (LIKE alone folds
        // ASCII letters only). A payment without a student or a parent matches on its own columns.
        const db::SqlValue pattern =
            QStringLiteral("%") + darsova::text::fold_case(needle) + QStringLiteral("%");
        f.where +=
            " AND (dv_fold(numero_recu) LIKE ? OR dv_fold(reference) LIKE ?"
            " OR eleve_id IN (SELECT id FROM \"ELEVES\" WHERE dv_fold(nom) LIKE ? OR dv_fold(prenom) LIKE ?"
            " OR dv_fold(code) LIKE ?)"
            " OR parent_id IN (SELECT id FROM \"PARENTS\" WHERE dv_fold(nom) LIKE ?))";
        for (int i = 0; i < 6; ++i) f.args.push_back(pattern);
        f.searched = true;
    }
    return f;
}

}  // namespace darsova::services::finance
