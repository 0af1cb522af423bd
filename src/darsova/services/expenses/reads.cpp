#include "darsova/services/expenses/reads.h"

#include <QHash>
#include <algorithm>

#include "darsova/database/base.h"
#include "darsova/database/models/admin.h"
#include "darsova/foundation/text.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/expenses/expenses.h"

namespace darsova::services::expenses::reads {

using models::CategorieDepense;

std::vector<Choice> category_choices(db::Session& s, bool manual_only, bool active_only) {
    std::vector<Choice> out;
    for (const auto& c : expenses::list_categories(s, manual_only, active_only))
        out.push_back({c.id, i18n::label(c.libelle_fr, c.libelle_ar)});
    return out;
}

std::vector<CategorieDepense> categories_by_code(db::Session& s) {
    return db::select<CategorieDepense>(s, "ORDER BY code, id");
}

CategorieDepense category(db::Session& s, Id category_id) {
    return db::get<CategorieDepense>(s, category_id);
}

ExpenseRecord expense_record(db::Session& s, Id expense_id) {
    ExpenseRecord out;
    out.expense = expenses::get_expense(s, expense_id);
    const auto c = db::get<CategorieDepense>(s, out.expense.categorie_id);
    out.category = {c.id, i18n::label(c.libelle_fr, c.libelle_ar)};
    if (out.expense.mode_paiement_id) {
        const auto m = db::get<models::ModePaiement>(s, *out.expense.mode_paiement_id);
        out.mode = Choice{m.id, i18n::label(m.libelle_fr, m.libelle_ar)};
    }
    return out;
}

Journal journal(db::Session& s, const Actor& actor, const JournalFilter& filter) {
    std::map<QString, QString> labels;
    std::optional<QString> code;
    for (const auto& c : db::select<CategorieDepense>(s, "")) {
        labels.emplace(c.code, i18n::label(c.libelle_fr, c.libelle_ar));
        if (filter.category_id == c.id) code = c.code;
    }
    const QString needle = darsova::text::fold_case(darsova::text::strip(filter.text));

    Journal out;
    out.total = expenses::ZERO;
    // code -> index in by_category, which holds its label: one hashed lookup a line, the labels'
    // map only at a category's first line.
    QHash<QString, std::size_t> position;
    for (auto& line : expenses::visible_outflows(s, actor, filter.start, filter.end, code)) {
        if (!filter.with_payroll && line.source != QLatin1String("DEPENSE")) continue;
        if (!needle.isEmpty() &&
            !text::fold_case(line.label + QLatin1Char(' ') + line.beneficiary).contains(needle))
            continue;
        auto at = position.constFind(line.category);
        if (at == position.cend()) {
            const auto known = labels.find(line.category);
            out.by_category.push_back(
                {line.category, known == labels.end() ? line.category : known->second, expenses::ZERO});
            at = position.insert(line.category, out.by_category.size() - 1);
        }
        CategoryTotal& total = out.by_category[*at];
        total.total += line.amount;
        out.total += line.amount;
        out.lines.push_back({std::move(line), total.label});
    }
    // Stable: equal totals keep the order of their newest line.
    std::stable_sort(out.by_category.begin(), out.by_category.end(),
                     [](const CategoryTotal& a, const CategoryTotal& b) { return b.total < a.total; });
    return out;
}

}  // namespace darsova::services::expenses::reads
