/*
 * Finds active parents by reading their rows in name order and testing each one in C++ with a
 * NameRule. walk does the reading for both entry points: parents_holding runs it once from the
 * start, while ParentSearch::find keeps its last result in found_ and, when walk_ allows, filters
 * that before reading on. Each find reports through walk_.done whether it stopped at the limit,
 * since the next one relies on it.
 */
#include "darsova/services/students/parent_search.h"

#include <string>
#include <string_view>

#include "darsova/foundation/text.h"
#include "darsova/services/students/name_rule.h"

namespace darsova::services::students {
namespace {

using Value = NameRule::Value;

bool holds(NameRule& rule, Value nom, Value prenom, Value telephone, Value cin, Value code) {
    return rule.holds(nom, prenom, {telephone, cin, code});
}

// Walks the active parents in the order of ix_parents_search, which holds every column read,
// after `after` when given, appending those the rule holds to `out` until it holds `limit` (none
// for a negative limit). Whether the walk stopped at the limit.
bool walk(db::Session& s, NameRule& rule, int limit, const ParentFound* after,
          std::vector<ParentFound>& out) {
    if (limit >= 0 && static_cast<int>(out.size()) >= limit) return true;
    std::string sql =
        "SELECT id, nom, prenom, telephone, cin, code, profession FROM \"PARENTS\" WHERE actif = 1";
    // The row value comparison resumes just past `after`, with id deciding between namesakes:
    // after (Tazi, Ali, 7) comes (Tazi, Ali, 9), and 7 is not read again.
    if (after) sql += " AND (nom, prenom, id) > (?, ?, ?)";
    sql += " ORDER BY nom, prenom, id";
    auto st = s.prepare(sql);
    if (after) st.bind_all(after->nom, after->prenom, static_cast<long long>(after->id));
    while (st.step()) {
        const auto value = [&st](int col) { return st.is_null(col) ? Value() : Value(st.column_utf8(col)); };
        const Value nom = value(1), prenom = value(2), telephone = value(3), cin = value(4), code = value(5);
        if (!holds(rule, nom, prenom, telephone, cin, code)) continue;
        // Called only for a row that is kept, so rejected rows cost no conversion here.
        const auto text_of = [](Value v) {
            return v ? std::optional<QString>(QString::fromUtf8(v->data(), static_cast<qsizetype>(v->size())))
                     : std::nullopt;
        };
        out.push_back({st.column_int64(0), text_of(code).value_or(QString()),
                       text_of(nom).value_or(QString()), text_of(prenom).value_or(QString()),
                       text_of(telephone), text_of(cin),
                       st.is_null(6) ? std::nullopt : std::optional<QString>(st.column_text(6))});
        if (limit >= 0 && static_cast<int>(out.size()) == limit) return true;
    }
    return false;
}

}  // namespace

std::vector<ParentFound> parents_holding(db::Session& s, const QString& text, int limit) {
    NameRule rule(text::strip(text));
    std::vector<ParentFound> out;
    walk(s, rule, limit, nullptr, out);
    return out;
}

std::vector<ParentFound> ParentSearch::find(db::Session& s, const QString& text, int limit) {
    const QString stripped = text::strip(text);
    NameRule rule(stripped);
    std::vector<ParentFound> out;
    if (walk_.goes_on(s, stripped, QString::number(limit))) {
        // Lengthening the text can only drop parents from found_. With a limit of 50 and 12 of the
        // 50 still holding, the walk resumes after the 50th and adds at most 38.
        for (auto& p : found_) {
            // These arrays are named because the views made below point into their bytes.
            const QByteArray nom = p.nom.toUtf8(), prenom = p.prenom.toUtf8(), code = p.code.toUtf8();
            const auto bytes = [](const std::optional<QString>& v) {
                return v ? std::optional<QByteArray>(v->toUtf8()) : std::nullopt;
            };
            const auto telephone = bytes(p.telephone), cin = bytes(p.cin);
            const auto view = [](const std::optional<QByteArray>& b) {
                return b ? Value(std::string_view(b->constData(), static_cast<std::size_t>(b->size())))
                         : Value();
            };
            if (holds(rule, view(nom), view(prenom), view(telephone), view(cin), view(code)))
                out.push_back(p);
        }
        // Past where the walk before stopped, no row has been read yet.
        walk_.done(walk_.stopped() && !found_.empty() && walk(s, rule, limit, &found_.back(), out));
    } else {
        walk_.done(walk(s, rule, limit, nullptr, out));
    }
    // Replaced last: the loop and the `after` pointer given to walk both read the old found_.
    found_ = out;
    return out;
}

}  // namespace darsova::services::students
