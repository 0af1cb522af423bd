#pragma once
// What every entity shares: the column descriptors from which the generic mapper builds its
// INSERT, UPDATE and SELECT statements, the amount and rate column kinds, and the automatic
// time stamps (created_at and updated_at, filled by the program in local time).
//
// An entity is a plain struct with a table name and one column list:
//
//   struct Quartier {
//       std::int64_t id = 0;
//       QString nom_fr, nom_ar;
//       std::optional<Decimal> tarif_transport;
//       bool actif = true;
//       QDateTime created_at, updated_at;
//       static constexpr const char* table = "QUARTIERS";
//       static constexpr auto columns() {
//           return columns(col("id", &Quartier::id, primary_key), col("nom_fr", &Quartier::nom_fr),
//                          col("nom_ar", &Quartier::nom_ar),
//                          col("tarif_transport", &Quartier::tarif_transport, money),
//                          col("actif", &Quartier::actif), col("created_at", &Quartier::created_at),
//                          col("updated_at", &Quartier::updated_at));
//       }
//   };
//
// The migration scripts alone create the tables; a test compares them with these lists.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/decimal.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"

namespace darsova::db {

// Column flags.
enum ColumnFlag : unsigned {
    none = 0,
    primary_key = 1u << 0,  // the INTEGER id assigned by the database on insert
    key = 1u << 1,          // part of a composite primary key given by the program
    money = 1u << 2,        // NUMERIC(12, 2): read back with exactly 2 decimals
    rate = 1u << 3,         // NUMERIC(7, 4): read back with exactly 4 decimals
    now_default = 1u << 4,  // DATETIME set to the current local time on insert when left unset
};

// A text column's declared length, VARCHAR(n), kept in the upper half of the flags:
// col("code", &T::code, varchar(20)). A longer text is refused before it is written, since the
// database itself would store it.
constexpr unsigned varchar(unsigned n) {
    return n << 16;
}
constexpr int declared_length(unsigned flags) {
    return static_cast<int>(flags >> 16);
}

// The kind of value a column holds, for the schema check.
enum class Kind { Integer, Text, Boolean, Date, DateTime, Time, Money, Rate };

struct ColumnInfo {
    const char* name;
    Kind kind;
    bool nullable;
    unsigned flags;
    int length;  // the declared length of a VARCHAR column; 0 when it has none
};

namespace detail {
template <class M>
struct Unopt {
    using type = M;
    static constexpr bool optional = false;
};
template <class M>
struct Unopt<std::optional<M>> {
    using type = M;
    static constexpr bool optional = true;
};
}  // namespace detail

template <class T, class M>
struct Column {
    const char* name;
    M T::*member;
    unsigned flags;

    using Base = typename detail::Unopt<M>::type;
    static constexpr bool nullable = detail::Unopt<M>::optional;

    constexpr Kind kind() const {
        if constexpr (std::is_same_v<Base, bool>)
            return Kind::Boolean;
        else if constexpr (std::is_integral_v<Base>)
            return Kind::Integer;
        else if constexpr (std::is_same_v<Base, QString>)
            return Kind::Text;
        else if constexpr (std::is_same_v<Base, QDate>)
            return Kind::Date;
        else if constexpr (std::is_same_v<Base, QDateTime>)
            return Kind::DateTime;
        else if constexpr (std::is_same_v<Base, QTime>)
            return Kind::Time;
        else if constexpr (std::is_same_v<Base, Decimal>)
            return (flags & rate) ? Kind::Rate : Kind::Money;
        else if constexpr (std::is_same_v<Base, Money>)
            return Kind::Money;
        else
            static_assert(sizeof(Base) == 0, "unsupported column type");
    }
};

template <class T, class M>
constexpr Column<T, M> col(const char* name, M T::*member, unsigned flags = none) {
    return Column<T, M>{name, member, flags};
}

// An entity's column list: a visitor over its descriptors. (A closure rather than a std::tuple:
// tuples of twenty distinct types cost seconds of compile time in every unit that sees them.)
template <class... C>
constexpr auto columns(C... cs) {
    return [=](auto&& fn) { (fn(cs), ...); };
}

namespace detail {
template <class Entity, class Fn>
void for_each_column(Fn&& fn) {
    Entity::columns()(fn);
}

template <class C>
bool is_key(const C& c) {
    return c.flags & (primary_key | key);
}

// The number of characters of a text, as the database counts them (code points).
int text_length(const QString& text);

// "errors.text_too_long" naming the column (`field`) and its length (`max`) when the text is longer.
void check_length(const char* column, const QString& text, int length);

template <class C, class Obj>
void check_column_length(const C& c, const Obj& obj) {
    if constexpr (std::is_same_v<typename C::Base, QString>) {
        if (const int length = declared_length(c.flags); length > 0) {
            const auto& value = obj.*(c.member);
            if constexpr (C::nullable) {
                if (value) check_length(c.name, *value, length);
            } else {
                check_length(c.name, value, length);
            }
        }
    }
}

// Every value the mapper writes passes here: a text longer than its column is refused first.
template <class C, class Obj>
SqlValue column_to_sql(const C& c, const Obj& obj) {
    check_column_length(c, obj);
    return to_sql(obj.*(c.member));
}

template <class C, class Obj>
void column_from_sql(const C& c, Obj& obj, const Statement& st, int idx) {
    using M = std::remove_reference_t<decltype(obj.*(c.member))>;
    M value = from_sql<M>(st, idx);
    if constexpr (std::is_same_v<typename C::Base, Decimal>) {
        const int scale = (c.flags & rate) ? 4 : 2;
        if constexpr (C::nullable) {
            if (value) value = value->quantize(scale);
        } else {
            value = value.quantize(scale);
        }
    }
    obj.*(c.member) = std::move(value);
}

template <class Entity>
std::string column_list() {
    std::string out;
    for_each_column<Entity>([&](const auto& c) {
        if (!out.empty()) out += ", ";
        out += '"';
        out += c.name;
        out += '"';
    });
    return out;
}
}  // namespace detail

// A money column read outside the mapper, as the mapper reads one: to the cent. An amount stored
// as a whole number (how most are) is made without parsing a decimal.
Decimal money_at(const Statement& st, int idx);

// An amount column into Money, as money_at reads it: what was stored went through Money, so it is
// at the cent and within the column, and Money::of takes such an amount as it is, without a
// rounding. (A value stored past the column by hand is refused as any too-large amount.)
template <>
struct Codec<Money> {
    static Money read(const Statement& st, int c) { return Money::of(money_at(st, c)); }
};

// The entities keyed by one integer identifier "id" (not the link rows with composite keys).
template <class Entity>
concept HasId = requires(const Entity& e) {
    { e.id } -> std::convertible_to<std::int64_t>;
};

// What the mapper does for one entity: its statements, built once, and the reading and writing of
// its rows. The members are defined below the class, not inside it, so that each model header can
// declare them compiled once, in its module's mapper unit (extern template), instead of in every
// file that reads or writes the entity: the column visitors are most of a service's compile time.
// An entity without such a declaration (a test's own) is compiled where it is used, as before.
template <class Entity>
struct Mapper {
    static std::vector<ColumnInfo> column_infos();
    static Entity read_row(const Statement& st, int first);
    // Every remaining row of a statement whose first columns are column_list<Entity>().
    static std::vector<Entity> read_rows(Statement& st, std::size_t expected);
    static std::optional<Entity> read_first(Statement& st);
    static const std::string& select_sql();
    static std::vector<Entity> select_bound(Session& s, const std::string& tail,
                                            const std::vector<SqlValue>& args, std::size_t expected);
    // The rows of these identifiers (sorted, each once), by identifier.
    static std::map<std::int64_t, Entity> select_by_ids(
        Session& s, const std::vector<std::int64_t>& ids) requires HasId<Entity>;
    static std::optional<Entity> find(Session& s, std::int64_t id) requires HasId<Entity>;
    static Entity get(Session& s, std::int64_t id) requires HasId<Entity>;

  private:
    // The writes, reached only through insert, update, update_columns and remove
    // (mapper_writes.h), which a unit sees only when its library is allowed to write rows.
    template <class E>
    friend void insert(Session& s, E& e);
    template <class E>
    friend void update(Session& s, E& e);
    template <class E>
    friend void update_columns(Session& s, E& e, std::initializer_list<std::string_view> names);
    template <class E>
    friend void remove(Session& s, const E& e);
    static void insert_row(Session& s, Entity& e);
    static void update_row(Session& s, Entity& e);
    static void update_row_columns(Session& s, Entity& e, std::initializer_list<std::string_view> names);
    static void remove_row(Session& s, const Entity& e);
};

// The column descriptions of an entity, in declaration order.
template <class Entity>
std::vector<ColumnInfo> column_infos() {
    return Mapper<Entity>::column_infos();
}

// Refuses, as insert and update would ("errors.text_too_long"), a text of the row longer than its
// column: for a check that runs before anything is written (an import's preview).
template <class Entity>
void check_lengths(const Entity& e) {
    detail::for_each_column<Entity>([&](const auto& c) { detail::check_column_length(c, e); });
}

// Reads the entity's columns from a statement whose first columns are column_list<Entity>().
template <class Entity>
Entity read_row(const Statement& st, int first = 0) {
    return Mapper<Entity>::read_row(st, first);
}

// "SELECT <all columns> FROM <table>"; callers append WHERE/ORDER clauses.
template <class Entity>
const std::string& select_sql() {
    return Mapper<Entity>::select_sql();
}

template <class Entity, class... A>
std::vector<Entity> select(Session& s, const std::string& tail, const A&... args) {
    auto st = s.prepare(Mapper<Entity>::select_sql() + tail);
    st.bind_all(args...);
    return Mapper<Entity>::read_rows(st, 0);
}

// A statement with its parameters given as a list, bound in order (for WHERE clauses built at run
// time).
inline Statement prepare_bound(Session& s, const std::string& sql, const std::vector<SqlValue>& args) {
    auto st = s.prepare(sql);
    for (size_t i = 0; i < args.size(); ++i) st.bind(static_cast<int>(i + 1), args[i]);
    return st;
}

// Identifiers in increasing order, each once.
inline void sort_unique(std::vector<std::int64_t>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// As select(), with the parameters given as a list (for IN (...) lists built at run time). A list
// that can hold tens of thousands of rows gives the number it expects (a count of the same rows),
// so that the rows are not moved again and again while the list grows.
template <class Entity>
std::vector<Entity> select_bound(Session& s, const std::string& tail, const std::vector<SqlValue>& args,
                                 std::size_t expected = 0) {
    return Mapper<Entity>::select_bound(s, tail, args, expected);
}

// The rows of these identifiers (any list of integers, repeats allowed: each is asked for once),
// by identifier, in one statement however many there are.
template <class Entity, class Ids>
std::map<std::int64_t, Entity> select_by_ids(Session& s, const Ids& ids) {
    std::vector<std::int64_t> wanted(std::begin(ids), std::end(ids));
    sort_unique(wanted);
    return Mapper<Entity>::select_by_ids(s, wanted);
}

template <class Entity, class... A>
std::optional<Entity> select_one(Session& s, const std::string& tail, const A&... args) {
    auto st = s.prepare(Mapper<Entity>::select_sql() + tail);
    st.bind_all(args...);
    return Mapper<Entity>::read_first(st);
}

template <class Entity>
std::optional<Entity> find(Session& s, std::int64_t id) {
    return Mapper<Entity>::find(s, id);
}

// The row with this identifier; throws NotFound(table, id) when there is none.
template <class Entity>
Entity get(Session& s, std::int64_t id) {
    return Mapper<Entity>::get(s, id);
}

template <class Entity>
std::vector<ColumnInfo> Mapper<Entity>::column_infos() {
    std::vector<ColumnInfo> out;
    detail::for_each_column<Entity>([&](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        out.push_back(ColumnInfo{c.name, c.kind(), C::nullable, c.flags, declared_length(c.flags)});
    });
    return out;
}

template <class Entity>
Entity Mapper<Entity>::read_row(const Statement& st, int first) {
    Entity e{};
    int i = first;
    detail::for_each_column<Entity>([&](const auto& c) { detail::column_from_sql(c, e, st, i++); });
    return e;
}

template <class Entity>
std::vector<Entity> Mapper<Entity>::read_rows(Statement& st, std::size_t expected) {
    std::vector<Entity> out;
    out.reserve(expected);
    while (st.step()) out.push_back(read_row(st, 0));
    return out;
}

template <class Entity>
std::optional<Entity> Mapper<Entity>::read_first(Statement& st) {
    if (!st.step()) return std::nullopt;
    return read_row(st, 0);
}

template <class Entity>
const std::string& Mapper<Entity>::select_sql() {
    static const std::string sql =
        "SELECT " + detail::column_list<Entity>() + " FROM \"" + std::string(Entity::table) + "\" ";
    return sql;
}

template <class Entity>
std::vector<Entity> Mapper<Entity>::select_bound(Session& s, const std::string& tail,
                                                 const std::vector<SqlValue>& args, std::size_t expected) {
    auto st = prepare_bound(s, select_sql() + tail, args);
    return read_rows(st, expected);
}

template <class Entity>
std::map<std::int64_t, Entity> Mapper<Entity>::select_by_ids(
    Session& s, const std::vector<std::int64_t>& ids) requires HasId<Entity> {
    std::map<std::int64_t, Entity> out;
    if (ids.empty()) return out;
    auto st = s.prepare(select_sql() + " WHERE id IN (SELECT value FROM json_each(?))");
    st.bind_all(json_ids(ids));
    for (auto& e : read_rows(st, ids.size())) out.emplace(e.id, std::move(e));
    return out;
}

template <class Entity>
std::optional<Entity> Mapper<Entity>::find(Session& s, std::int64_t id) requires HasId<Entity> {
    auto st = s.prepare(select_sql() + "WHERE \"id\" = ?");
    st.bind_all(id);
    return read_first(st);
}

template <class Entity>
Entity Mapper<Entity>::get(Session& s, std::int64_t id) requires HasId<Entity> {
    if (auto e = find(s, id)) return std::move(*e);
    throw darsova::NotFound(QString::fromUtf8(Entity::table), id);
}

}  // namespace darsova::db

// The writes come with the mapper only where the build allows them (the database, the services, and
// the tests and benchmarks that set up rows): a document or a screen that writes does not compile.
#ifdef DARSOVA_MAPPER_WRITES
#include "darsova/database/mapper_writes.h"
#endif
