/*
 * Turns the unpaid dues into a grid of pointers to texts, filled once at construction. The
 * pointers lead into the rows and the text caches held by the same object, so no cell owns a
 * string.
 */
#include "darsova/ui/modules/finance/unpaid_rows.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "darsova/services/finance/due_categories.h"
#include "darsova/ui/components/status_texts.h"

namespace darsova::ui::finance {

UnpaidRows::UnpaidRows(std::vector<services::finance::UnpaidRow> rows)
    : TableSource(kColumns), rows_(std::move(rows)) {
    const auto category = [](const QString& code) { return services::finance::due_category_label(code); };
    const auto status = [](const QString& code) { return components::due_status_text(code); };
    // Comes before the loop, which writes through row(i).
    resize(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const auto& r = rows_[i];
        // Only addresses are kept, so rows_ must not be changed or reallocated after this. The
        // loop reads rows_ because the parameter has been moved from.
        const QString* cells[] = {&shown(r.eleve->code),
                                  &shown(r.eleve->nom),
                                  &shown(r.eleve->parent),
                                  &shown(r.eleve->telephone),
                                  &shown(r.mois),
                                  &shown(texts_.text(r.categorie, category)),
                                  &shown(r.libelle),
                                  &shown(texts_.money(r.net)),
                                  &shown(texts_.money(r.paye)),
                                  &shown(texts_.money(r.reste)),
                                  &shown(texts_.date(r.date_limite)),
                                  &shown(statuses_.text(r.statut, status))};
        // Copies as many cells as the array has: twelve, which must stay equal to kColumns and in
        // the order of the list's headings.
        std::copy(std::begin(cells), std::end(cells), row(i));
    }
}

QVariant UnpaidRows::id(std::size_t row) const {
    return QVariant::fromValue<qlonglong>(rows_[row].echeance_id);
}

}  // namespace darsova::ui::finance
