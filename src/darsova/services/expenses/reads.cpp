/*
 * Reads rows through the database layer and the expenses service and turns them into values a
 * screen can show, naming categories and payment modes with i18n::label. No state is kept between
 * calls; each function works from the session it is given. The journal is the one with several
 * stages: it takes the lines visible_outflows grants the actor, narrows them by payroll and text,
 * totals what remains, then moves those lines into the result.
 */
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
    // One pass gives both the labels and the code to filter by; an identifier that matches no row
    // leaves code empty, so no category filter applies.
    for (const auto& c : db::select<CategorieDepense>(s, "")) {
        labels.emplace(c.code, i18n::label(c.libelle_fr, c.libelle_ar));
        if (filter.category_id == c.id) code = c.code;
    }
    // Folded the same way as the line text below, or the two would not compare; a blank search
    // becomes empty and keeps every line.
    const QString needle = darsova::text::fold_case(darsova::text::strip(filter.text));

    std::vector<expenses::Outflow> kept;
    for (auto& line : expenses::visible_outflows(s, actor, filter.start, filter.end, code)) {
        if (!filter.with_payroll && line.source != QLatin1String("DEPENSE")) continue;
        if (!needle.isEmpty() &&
            !text::fold_case(line.label + QLatin1Char(' ') + line.beneficiary).contains(needle))
            continue;
        kept.push_back(std::move(line));
    }
    // Must come before the totals, since it decides ties: with A 50 on 3 March and B 50 on 1
    // March, A leads newest first, B leads here.
    if (filter.oldest_first) std::reverse(kept.begin(), kept.end());
    Journal out;
    // Largest first; equal totals keep the order of their first line.
    QHash<QString, QString> shown;  // code -> its label, for the lines
    for (auto& [category, total] : expenses::totals_by_category(kept, expenses::CategoryOrder::Largest)) {
        const auto known = labels.find(category);
        const QString label = known == labels.end() ? category : known->second;
        shown.insert(category, label);
        out.total += total;
        out.by_category.push_back({std::move(category), label, std::move(total)});
    }
    out.lines.reserve(kept.size());
    for (auto& line : kept) {
        // The label is looked up before the line is moved from, as the lookup reads its category.
        QString label = shown.value(line.category);
        out.lines.push_back({std::move(line), std::move(label)});
    }
    return out;
}

}  // namespace darsova::services::expenses::reads
