#include "darsova/services/students/parent_search.h"

#include <QStringList>
#include <algorithm>
#include <string>
#include <string_view>

#include "darsova/foundation/text.h"
#include "darsova/services/students/like_needle.h"

namespace darsova::services::students {
namespace {

using Value = std::optional<std::string_view>;

bool has_wildcard(const QString& text) {
    return text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'));
}

// The rule of every search of parents, for one stripped text.
class ParentRule {
  public:
    explicit ParentRule(const QString& stripped) : blank_(stripped.isEmpty()), whole_(stripped) {
        // Each word in the family or the given name ("Tazi Yas").
        const QStringList split = stripped.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (split.size() >= 2)
            for (const QString& word : split) words_.emplace_back(word);
    }

    bool holds(Value nom, Value prenom, Value telephone, Value cin, Value code) {
        if (blank_ || whole_.found_in(nom) || whole_.found_in(prenom) || whole_.found_in(telephone) ||
            whole_.found_in(cin) || whole_.found_in(code))
            return true;
        return !words_.empty() && std::all_of(words_.begin(), words_.end(), [&](LikeNeedle& w) {
            return w.found_in(nom) || w.found_in(prenom);
        });
    }

  private:
    bool blank_;
    LikeNeedle whole_;
    std::vector<LikeNeedle> words_;
};

// Walks the active parents in the order of ix_parents_search, which holds every column read,
// after `after` when given, appending those the rule holds to `out` until it holds `limit` (none
// for a negative limit). Whether the walk stopped at the limit.
bool walk(db::Session& s, ParentRule& rule, int limit, const ParentFound* after,
          std::vector<ParentFound>& out) {
    if (limit >= 0 && static_cast<int>(out.size()) >= limit) return true;
    std::string sql = "SELECT id, nom, prenom, telephone, cin, code FROM \"PARENTS\" WHERE actif = 1";
    if (after) sql += " AND (nom, prenom, id) > (?, ?, ?)";
    sql += " ORDER BY nom, prenom, id";
    auto st = s.prepare(sql);
    if (after) st.bind_all(after->nom, after->prenom, static_cast<long long>(after->id));
    while (st.step()) {
        const auto value = [&st](int col) { return st.is_null(col) ? Value() : Value(st.column_utf8(col)); };
        const Value nom = value(1), prenom = value(2), telephone = value(3), cin = value(4), code = value(5);
        if (!rule.holds(nom, prenom, telephone, cin, code)) continue;
        const auto text_of = [](Value v) {
            return v ? std::optional<QString>(QString::fromUtf8(v->data(), static_cast<qsizetype>(v->size())))
                     : std::nullopt;
        };
        out.push_back({st.column_int64(0), text_of(code).value_or(QString()),
                       text_of(nom).value_or(QString()), text_of(prenom).value_or(QString()),
                       text_of(telephone), text_of(cin)});
        if (limit >= 0 && static_cast<int>(out.size()) == limit) return true;
    }
    return false;
}

}  // namespace

std::vector<ParentFound> parents_holding(db::Session& s, const QString& text, int limit) {
    const QString stripped = text::strip(text);
    ParentRule rule(stripped);
    std::vector<ParentFound> out;
    walk(s, rule, limit, nullptr, out);
    return out;
}

std::vector<ParentFound> ParentSearch::find(db::Session& s, const QString& text, int limit) {
    const QString stripped = text::strip(text);
    const long long version = db::get_engine().data_version();
    ParentRule rule(stripped);
    const bool narrows = !text_.isEmpty() && limit == limit_ && version == version_ &&
                         stripped.contains(text_) && !has_wildcard(stripped) && !has_wildcard(text_);
    std::vector<ParentFound> out;
    if (narrows) {
        for (auto& p : found_) {
            const QByteArray nom = p.nom.toUtf8(), prenom = p.prenom.toUtf8(), code = p.code.toUtf8();
            const auto bytes = [](const std::optional<QString>& v) {
                return v ? std::optional<QByteArray>(v->toUtf8()) : std::nullopt;
            };
            const auto telephone = bytes(p.telephone), cin = bytes(p.cin);
            const auto view = [](const std::optional<QByteArray>& b) {
                return b ? Value(std::string_view(b->constData(), static_cast<std::size_t>(b->size())))
                         : Value();
            };
            if (rule.holds(view(nom), view(prenom), view(telephone), view(cin), view(code))) out.push_back(p);
        }
        if (stopped_) {
            const ParentFound last = found_.back();
            stopped_ = walk(s, rule, limit, &last, out);
        }
    } else {
        stopped_ = walk(s, rule, limit, nullptr, out);
    }
    text_ = stripped;
    limit_ = limit;
    version_ = version;
    found_ = out;
    return out;
}

}  // namespace darsova::services::students
