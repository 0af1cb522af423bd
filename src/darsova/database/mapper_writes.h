#pragma once
// The mapper's writes: insert, update, update_columns and remove. Only the libraries that may write
// rows compile with them (DARSOVA_MAPPER_WRITES, given by the build to the database, the services
// and the tests and benchmarks that set up their rows), and base.h brings them in there: the
// documents and the screens read through the services' readers and write through the services'
// functions, so that a report or a screen that writes a row does not build.
#ifndef DARSOVA_MAPPER_WRITES
#error "Rows are written by the services: this library does not write through the mapper"
#endif

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "darsova/database/base.h"
#include "darsova/foundation/clock.h"

namespace darsova::db {

// Inserts the row; fills created_at/updated_at (and now_default columns) when unset and sets the
// database-assigned id.
template <class Entity>
void insert(Session& s, Entity& e) {
    Mapper<Entity>::insert_row(s, e);
}

// Writes every column of the row (by its key columns) and refreshes updated_at.
template <class Entity>
void update(Session& s, Entity& e) {
    Mapper<Entity>::update_row(s, e);
}

// Writes only the named columns of the row and its updated_at (by its key columns), for a hot
// write that changes one value: the row's other columns, and so the table's other indexes, are left
// alone. A name that is not one of the entity's other columns is a programming error.
template <class Entity>
void update_columns(Session& s, Entity& e, std::initializer_list<std::string_view> names) {
    Mapper<Entity>::update_row_columns(s, e, names);
}

// Deletes the row by its key columns.
template <class Entity>
void remove(Session& s, const Entity& e) {
    Mapper<Entity>::remove_row(s, e);
}

namespace detail {
// Fills the row's time stamps for a write: updated_at always, created_at and the now_default
// columns on insert when left unset.
template <class C, class Obj>
void stamp(const C& c, Obj& obj, bool inserting, const QDateTime& now) {
    if constexpr (std::is_same_v<typename C::Base, QDateTime> && !C::nullable) {
        const std::string name = c.name;
        if (name == "updated_at") {
            obj.*(c.member) = now;
        } else if (inserting && (name == "created_at" || (c.flags & now_default))) {
            if (!(obj.*(c.member)).isValid()) obj.*(c.member) = now;
        }
    }
}

// The identifier column value (the first primary_key column): zero lets the database assign it.
template <class Entity>
std::int64_t id_of(const Entity& e) {
    std::int64_t id = 0;
    for_each_column<Entity>([&](const auto& c) {
        if constexpr (std::is_integral_v<std::remove_cvref_t<decltype(e.*(c.member))>>) {
            if (c.flags & primary_key) id = static_cast<std::int64_t>(e.*(c.member));
        }
    });
    return id;
}

// The statements of an entity, built once: its column list is fixed at compile time.
template <class Entity>
std::string insert_sql(bool with_id) {
    std::string cols, marks;
    for_each_column<Entity>([&](const auto& c) {
        if ((c.flags & primary_key) && !with_id) return;
        if (!cols.empty()) {
            cols += ", ";
            marks += ", ";
        }
        cols += '"';
        cols += c.name;
        cols += '"';
        marks += '?';
    });
    return "INSERT INTO \"" + std::string(Entity::table) + "\" (" + cols + ") VALUES (" + marks + ")";
}

// "<keys or other columns> = ?" joined by sep, in declaration order.
template <class Entity>
std::string assignments(bool keys, const char* sep) {
    std::string out;
    for_each_column<Entity>([&](const auto& c) {
        if (is_key(c) != keys) return;
        if (!out.empty()) out += sep;
        out += '"';
        out += c.name;
        out += "\" = ?";
    });
    return out;
}

// Binds the key columns (keys true) or the other columns, in declaration order, from index i.
template <class Entity>
void bind_columns(Statement& st, const Entity& e, bool keys, int& i) {
    for_each_column<Entity>([&](const auto& c) {
        if (is_key(c) == keys) st.bind(i++, column_to_sql(c, e));
    });
}
}  // namespace detail

template <class Entity>
void Mapper<Entity>::insert_row(Session& s, Entity& e) {
    static const std::string with_id = detail::insert_sql<Entity>(true);
    static const std::string without_id = detail::insert_sql<Entity>(false);
    const QDateTime now = clock::now();
    detail::for_each_column<Entity>([&](const auto& c) { detail::stamp(c, e, true, now); });
    const bool assigns_id = detail::id_of(e) == 0;
    auto st = s.prepare(assigns_id ? without_id : with_id);
    int i = 1;
    detail::for_each_column<Entity>([&](const auto& c) {
        if (!(assigns_id && (c.flags & primary_key))) st.bind(i++, detail::column_to_sql(c, e));
    });
    st.run();
    if (assigns_id) {
        const long long id = s.last_insert_id();
        detail::for_each_column<Entity>([&](const auto& c) {
            if constexpr (std::is_integral_v<std::remove_cvref_t<decltype(e.*(c.member))>>) {
                if (c.flags & primary_key) e.*(c.member) = id;
            }
        });
    }
}

template <class Entity>
void Mapper<Entity>::update_row(Session& s, Entity& e) {
    static const std::string sql = "UPDATE \"" + std::string(Entity::table) + "\" SET " +
                                   detail::assignments<Entity>(false, ", ") + " WHERE " +
                                   detail::assignments<Entity>(true, " AND ");
    const QDateTime now = clock::now();
    detail::for_each_column<Entity>([&](const auto& c) { detail::stamp(c, e, false, now); });
    auto st = s.prepare(sql);
    int i = 1;
    detail::bind_columns(st, e, false, i);
    detail::bind_columns(st, e, true, i);
    st.run();
}

template <class Entity>
void Mapper<Entity>::update_row_columns(Session& s, Entity& e,
                                        std::initializer_list<std::string_view> names) {
    const auto chosen = [&](std::string_view name) {
        return name == "updated_at" || std::find(names.begin(), names.end(), name) != names.end();
    };
    std::string sets, keys;
    std::size_t found = 0;
    const QDateTime now = clock::now();
    detail::for_each_column<Entity>([&](const auto& c) {
        const std::string_view name = c.name;
        std::string& clause = detail::is_key(c) ? keys : sets;
        if (!detail::is_key(c)) {
            if (!chosen(name)) return;
            detail::stamp(c, e, false, now);
            if (name != "updated_at") ++found;
        }
        if (!clause.empty()) clause += detail::is_key(c) ? " AND " : ", ";
        clause += '"';
        clause += name;
        clause += "\" = ?";
    });
    if (found != names.size())
        throw std::logic_error(std::string("update_columns: a name is not a column of ") + Entity::table);
    auto st = s.prepare("UPDATE \"" + std::string(Entity::table) + "\" SET " + sets + " WHERE " + keys);
    int i = 1;
    detail::for_each_column<Entity>([&](const auto& c) {
        if (!detail::is_key(c) && chosen(c.name)) st.bind(i++, detail::column_to_sql(c, e));
    });
    detail::bind_columns(st, e, true, i);
    st.run();
}

template <class Entity>
void Mapper<Entity>::remove_row(Session& s, const Entity& e) {
    static const std::string sql = "DELETE FROM \"" + std::string(Entity::table) + "\" WHERE " +
                                   detail::assignments<Entity>(true, " AND ");
    auto st = s.prepare(sql);
    int i = 1;
    detail::bind_columns(st, e, true, i);
    st.run();
}

}  // namespace darsova::db
