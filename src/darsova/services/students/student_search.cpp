#include "darsova/services/students/student_search.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "darsova/database/base.h"
#include "darsova/foundation/json.h"
#include "darsova/foundation/text.h"
#include "darsova/services/students/name_rule.h"

namespace darsova::services::students {
namespace {

using Value = NameRule::Value;
using Held = StudentWalk::Held;
using ParentHeld = StudentWalk::ParentHeld;

Value view(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

Value view(const std::optional<QByteArray>& bytes) {
    return bytes ? view(*bytes) : Value();
}

bool reached(int limit, std::size_t count) {
    return limit >= 0 && count >= static_cast<std::size_t>(limit);
}

// What decides the rows found besides the text.
QString scope_of(const StudentSearch& search) {
    return search.status.value_or(QStringLiteral("*")) + u'|' +
           QString::number(search.quartier_id.value_or(0)) + u'|' + QString::number(search.limit);
}

// Every parent, whatever its status, with its CIN, telephone and linked students: two walks, one
// over the parents, one over the links.
std::vector<ParentHeld> every_parent(db::Session& s) {
    std::vector<ParentHeld> out;
    std::unordered_map<std::int64_t, std::size_t> place;  // parent -> its place in `out`
    s.each("SELECT id, cin, telephone FROM \"PARENTS\"", [&](const db::Statement& st) {
        const auto bytes = [&st](int col) {
            if (st.is_null(col)) return std::optional<QByteArray>();
            const std::string_view v = st.column_utf8(col);
            return std::optional<QByteArray>(QByteArray(v.data(), static_cast<qsizetype>(v.size())));
        };
        place.emplace(st.column_int64(0), out.size());
        out.push_back({bytes(1), bytes(2), {}});
    });
    s.each("SELECT parent_id, eleve_id FROM \"ELEVES_PARENTS\"", [&](const db::Statement& st) {
        if (const auto at = place.find(st.column_int64(0)); at != place.end())
            out[at->second].students.push_back(st.column_int64(1));
    });
    return out;
}

// The students of the parents whose CIN or telephone holds the text, sorted, for a binary search.
std::vector<std::int64_t> by_parent(std::vector<ParentHeld>& parents, NameRule& rule) {
    std::vector<std::int64_t> out;
    if (rule.blank()) return out;  // every student is found anyway
    for (const auto& p : parents)
        if (!p.students.empty() && rule.in_any({view(p.cin), view(p.telephone)}))
            out.insert(out.end(), p.students.begin(), p.students.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool holds(NameRule& rule, const std::vector<std::int64_t>& by_parent, std::int64_t id, Value code, Value nom,
           Value prenom, Value telephone) {
    return rule.holds(nom, prenom, {code, telephone}) ||
           std::binary_search(by_parent.begin(), by_parent.end(), id);
}

// Walks the students of the search's status and district in name order (ix_eleves_search holds
// every column read), after `after` when given, appending those found to `out` until it holds the
// limit (none for a negative one). Whether the walk stopped at the limit.
bool walk(db::Session& s, const StudentSearch& search, NameRule& rule,
          const std::vector<std::int64_t>& by_parent, const Held* after, std::vector<Held>& out) {
    if (reached(search.limit, out.size())) return true;
    std::vector<db::SqlValue> args;
    std::string sql =
        "SELECT id, code, nom, prenom, sexe, date_naissance, telephone, quartier_id, statut FROM \"ELEVES\""
        " WHERE 1 = 1";
    // "+": compared in the index walked, whose order is the list's, rather than looked up through
    // the status's or the district's own index and then sorted.
    if (search.status && !search.status->isEmpty()) {
        sql += " AND +statut = ?";
        args.emplace_back(*search.status);
    }
    if (search.quartier_id && *search.quartier_id != 0) {
        sql += " AND +quartier_id = ?";
        args.emplace_back(static_cast<long long>(*search.quartier_id));
    }
    if (after) {
        sql += " AND (nom, prenom, id) > (?, ?, ?)";
        args.emplace_back(after->student.nom);
        args.emplace_back(after->student.prenom);
        args.emplace_back(static_cast<long long>(after->student.id));
    }
    sql += " ORDER BY nom, prenom, id";
    auto st = db::prepare_bound(s, sql, args);
    while (st.step()) {
        const std::int64_t id = st.column_int64(0);
        const Value code = st.column_utf8(1), nom = st.column_utf8(2), prenom = st.column_utf8(3);
        const Value telephone = st.is_null(6) ? Value() : Value(st.column_utf8(6));
        if (!holds(rule, by_parent, id, code, nom, prenom, telephone)) continue;
        const auto bytes = [](Value v) { return QByteArray(v->data(), static_cast<qsizetype>(v->size())); };
        Held held{{id, QString::fromUtf8(bytes(code)), QString::fromUtf8(bytes(nom)),
                   QString::fromUtf8(bytes(prenom)), st.get<QString>(4), st.get<std::optional<QDate>>(5),
                   telephone ? std::optional<QString>(QString::fromUtf8(bytes(telephone))) : std::nullopt,
                   st.get<std::optional<std::int64_t>>(7), st.get<QString>(8)},
                  bytes(code),
                  bytes(nom),
                  bytes(prenom),
                  telephone ? bytes(telephone) : QByteArray(),
                  telephone.has_value()};
        out.push_back(std::move(held));
        if (reached(search.limit, out.size())) return true;
    }
    return false;
}

}  // namespace

std::vector<ListedStudent> StudentWalk::find(db::Session& s, const StudentSearch& search) {
    const QString stripped = text::strip(search.text);
    NameRule rule(stripped);
    const bool goes_on = walk_.goes_on(s, stripped, scope_of(search));
    if (!walk_.unchanged()) {
        parents_.reset();
        cins_.clear();
    }
    if (!parents_ && !rule.blank()) parents_ = every_parent(s);
    const auto found_by_parent = parents_ ? by_parent(*parents_, rule) : std::vector<std::int64_t>();
    std::vector<Held> out;
    bool stopped = false;
    if (goes_on) {
        // The students the longer text finds are among those the shorter one found. Copied, not
        // moved: a walk that throws below leaves the search as it was.
        for (const auto& h : found_)
            if (holds(rule, found_by_parent, h.student.id, view(h.code), view(h.nom), view(h.prenom),
                      h.has_telephone ? view(h.telephone) : Value()))
                out.push_back(h);
        // Past where the walk before stopped, no row has been read yet.
        if (walk_.stopped() && !found_.empty())
            stopped = walk(s, search, rule, found_by_parent, &found_.back(), out);
    } else {
        stopped = walk(s, search, rule, found_by_parent, nullptr, out);
    }
    walk_.done(stopped);
    found_ = std::move(out);
    std::vector<ListedStudent> listed;
    listed.reserve(found_.size());
    for (const auto& h : found_) listed.push_back(h.student);
    return listed;
}

std::map<std::int64_t, QString> StudentWalk::reference_cins(db::Session& s,
                                                            const std::vector<std::int64_t>& eleve_ids) {
    std::vector<std::int64_t> unread;
    for (const auto id : eleve_ids)
        if (!cins_.contains(id)) unread.push_back(id);
    const auto read = main_parent_cins(s, unread);
    for (const auto id : unread) {
        const auto cin = read.find(id);
        cins_.emplace(id, cin != read.end() ? std::optional<QString>(cin->second) : std::nullopt);
    }
    std::map<std::int64_t, QString> out;
    for (const auto id : eleve_ids)
        if (const auto& cin = cins_.at(id)) out.emplace(id, *cin);
    return out;
}

}  // namespace darsova::services::students
