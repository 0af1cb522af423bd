/*
 * Turns a payments journal into table rows whose cells are pointers to texts, not copies. The
 * texts come from journal_ and texts_, so both must stay in place as long as the rows are used.
 */
#include "darsova/ui/modules/finance/journal_rows.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "darsova/ui/components/status_texts.h"

namespace darsova::ui::finance {

JournalRows::JournalRows(services::finance::reads::PaymentsJournal journal)
    : TableSource(kColumns), journal_(std::move(journal)) {
    // The journal's texts as shown, a status as its words: each made once, shared by its rows.
    std::vector<const QString*> named(journal_.texts.size());
    std::vector<char> is_status(journal_.texts.size(), 0);
    // If the rows use only 3 and 5 as status indexes, texts 3 and 5 become status words and the
    // others are shown as read.
    for (const auto& p : journal_.rows) is_status[p.status] = 1;
    for (std::size_t t = 0; t < named.size(); ++t)
        named[t] = is_status[t] ? &shown(texts_.text(journal_.texts[t], components::status_text))
                                : &shown(journal_.texts[t]);
    resize(journal_.rows.size());
    QDate day;  // payments of one day come together
    const QString* day_text = nullptr;
    for (std::size_t i = 0; i < journal_.rows.size(); ++i) {
        const auto& p = journal_.rows[i];
        // The null test gives the first row its text even when its date is invalid, and so equal
        // to the initial day.
        if (!day_text || p.date != day) {
            day = p.date;
            day_text = &shown(texts_.date(day));
        }
        const QString* cells[] = {&shown(p.receipt), day_text,
                                  named[p.payer],    &shown(texts_.money(p.amount)),
                                  named[p.mode],     &shown(p.reference),
                                  named[p.cashier],  named[p.status],
                                  &shown(p.reason)};
        // The cells must match kColumns in number and the header's columns in order.
        std::copy(std::begin(cells), std::end(cells), row(i));
    }
}

QVariant JournalRows::id(std::size_t row) const {
    return QVariant::fromValue<qlonglong>(journal_.rows[row].id);
}

}  // namespace darsova::ui::finance
