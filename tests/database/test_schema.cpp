// The migrated schema and the entity declarations must never drift apart, and every stored
// constraint and index name must follow the naming convention.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <map>
#include <set>

#include "darsova/database/models.h"
#include "support/test_database.h"

namespace darsova {
namespace {

using db::Kind;

// Reads the migrated schema back from SQLite's catalogue and holds it against the C++ entities and
// the naming rules. table_info lists a table's columns, and kind_of_declared and declared_length
// turn the declared SQL types into values that db::column_infos can be compared with. The first
// test goes through the entities column by column, then compares the two sets of table names. The
// second takes constraint and index names out of the stored CREATE text, and the third looks up a
// few fixed names.
struct ColumnRow {
    QString name, type;
    bool notnull;
    int pk;
};

// Apart from VARCHAR, the upper-cased text must match exactly, so "NUMERIC(12,2)" without its
// space counts as unexpected. An unknown type records a failure but still returns a kind, which
// lets the caller go on with the remaining columns.
Kind kind_of_declared(const QString& type) {
    const QString t = type.toUpper();
    if (t == "INTEGER") return Kind::Integer;
    // Only the prefix is compared because the length varies; declared_length checks the number.
    if (t.startsWith("VARCHAR") || t == "TEXT") return Kind::Text;
    if (t == "BOOLEAN") return Kind::Boolean;
    if (t == "DATE") return Kind::Date;
    if (t == "DATETIME") return Kind::DateTime;
    if (t == "TIME") return Kind::Time;
    if (t == "NUMERIC(12, 2)") return Kind::Money;
    if (t == "NUMERIC(7, 4)") return Kind::Rate;
    ADD_FAILURE() << "unexpected declared type " << t.toStdString();
    return Kind::Text;
}

// n of "VARCHAR(n)", 0 for any other declared type.
int declared_length(const QString& type) {
    // Anchored at both ends: "VARCHAR(120)" gives 120, while "TEXT" and a bare "VARCHAR" give 0.
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = varchar.match(type.trimmed());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

std::vector<ColumnRow> table_info(db::Session& s, const QString& table) {
    std::vector<ColumnRow> out;
    s.each(("PRAGMA table_info(\"" + table + "\")").toStdString(), [&](const db::Statement& st) {
        out.push_back(
            {st.column_text(1), st.column_text(2), st.column_int64(3) != 0, int(st.column_int64(5))});
    });
    return out;
}

class SchemaTest : public testing::DatabaseTest {};

TEST_F(SchemaTest, EveryEntityMatchesItsTable) {
    std::set<QString> declared;
    read([&](db::Session& s) {
        // The entity arrives as a tag value; its nested type names the class to inspect.
        models::for_each_entity([&](auto entity) {
            using E = typename decltype(entity)::type;
            const QString table = QString::fromUtf8(E::table);
            SCOPED_TRACE(table.toStdString());
            EXPECT_TRUE(declared.insert(table).second) << "declared twice";
            const auto cols = table_info(s, table);
            const auto infos = db::column_infos<E>();
            // A failed ASSERT returns from this lambda call only. It keeps the loop below from
            // indexing past the shorter list, and the next entity is still checked.
            ASSERT_EQ(cols.size(), infos.size()) << "column count";
            // Columns are paired by position, so the entity must declare its fields in the table's
            // column order as well as under the same names.
            for (size_t i = 0; i < cols.size(); ++i) {
                SCOPED_TRACE(cols[i].name.toStdString());
                EXPECT_EQ(cols[i].name, QString::fromUtf8(infos[i].name));
                EXPECT_EQ(int(kind_of_declared(cols[i].type)), int(infos[i].kind));
                // The mapper refuses a longer text from the length the entity declares.
                EXPECT_EQ(declared_length(cols[i].type), infos[i].length) << cols[i].type.toStdString();
                // Key columns are left out because SQLite reports notnull as 0 for a primary key
                // written without NOT NULL.
                if (cols[i].pk == 0) {
                    EXPECT_EQ(cols[i].notnull, !infos[i].nullable);
                }
                EXPECT_EQ(cols[i].pk != 0, (infos[i].flags & (db::primary_key | db::key)) != 0);
            }
        });
    });
    // The loop above starts from the entities and cannot notice a table that has none; comparing
    // the sets finds it.
    std::set<QString> stored;
    read([&](db::Session& s) {
        s.each(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
            "AND name <> 'alembic_version'",
            [&](const db::Statement& st) { stored.insert(st.column_text(0)); });
    });
    EXPECT_EQ(stored, declared);
}

// Explicit names that the convention does not make.
const std::set<QString> kNamedIndexes = {"ix_eleves_statut", "uq_inscription_groupe_active",
                                         "uq_transport_actif"};
// Consulted for UNIQUE constraints only; checks and foreign keys have no exceptions.
const std::set<QString> kNamedConstraints = {"lettre"};

TEST_F(SchemaTest, ConstraintAndIndexNamesFollowTheConvention) {
    read([&](db::Session& s) {
        std::vector<std::pair<QString, QString>> tables;
        s.each(
            "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
            "AND name <> 'alembic_version'",
            [&](const db::Statement& st) { tables.emplace_back(st.column_text(0), st.column_text(1)); });
        // With no tables the loop below would check nothing and the test would pass.
        ASSERT_FALSE(tables.empty());
        // Captures the name, the kind, the text up to the first closing parenthesis and, for a
        // foreign key, the referenced table. A CHECK with nested parentheses is cut short in the
        // third group, which does no harm since only its name is used.
        static const QRegularExpression constraint(QStringLiteral(
            "CONSTRAINT\\s+\"?([A-Za-z0-9_]+)\"?\\s+(PRIMARY KEY|UNIQUE|CHECK|FOREIGN KEY)\\s*\\(([^)]*)\\)"
            "(?:\\s*REFERENCES\\s+\"?([A-Za-z0-9_]+)\"?)?"));
        for (const auto& [table, sql] : tables) {
            SCOPED_TRACE(table.toStdString());
            bool has_pk = false;
            int fks = 0;
            for (auto it = constraint.globalMatch(sql); it.hasNext();) {
                const auto m = it.next();
                const QString name = m.captured(1), kind = m.captured(2);
                // The convention uses the first column alone: a column list "code", "nom" is split
                // at the comma and stripped of its quotes, leaving code.
                const QString first = m.captured(3).split(',').first().trimmed().remove('"');
                if (kind == "PRIMARY KEY") {
                    has_pk = true;
                    EXPECT_EQ(name, "pk_" + table);
                } else if (kind == "UNIQUE") {
                    if (!kNamedConstraints.count(name)) {
                        EXPECT_EQ(name, "uq_" + table + "_" + first);
                    }
                } else if (kind == "CHECK") {
                    EXPECT_TRUE(name.startsWith("ck_" + table + "_")) << name.toStdString();
                } else {
                    ++fks;
                    // For quartier_id in ELEVES referencing QUARTIERS this expects
                    // fk_ELEVES_quartier_id_QUARTIERS.
                    EXPECT_EQ(name, "fk_" + table + "_" + first + "_" + m.captured(4));
                }
            }
            EXPECT_TRUE(has_pk) << "no named primary key";
            int declared_fks = 0;
            s.each(("PRAGMA foreign_key_list(\"" + table + "\")").toStdString(),
                   [&](const db::Statement& st) { declared_fks += st.column_int64(1) == 0 ? 1 : 0; });
            EXPECT_EQ(fks, declared_fks) << "every foreign key carries its name";
            EXPECT_FALSE(sql.contains("CHECK (") && !sql.contains("CONSTRAINT ck_"))
                << "a check without a name";
        }
        // Indexes that SQLite creates itself for UNIQUE and PRIMARY KEY have a null sql and are
        // skipped.
        s.each("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL",
               [&](const db::Statement& st) {
                   const QString name = st.column_text(0), table = st.column_text(1), sql = st.column_text(2);
                   SCOPED_TRACE(name.toStdString());
                   if (kNamedIndexes.count(name)) return;
                   static const QRegularExpression cols(QStringLiteral("\\(([^)]*)\\)"));
                   // The first parenthesised group is the column list; a partial index's WHERE
                   // clause comes after it.
                   const QString first = cols.match(sql).captured(1).split(',').first().trimmed().remove('"');
                   const QString conventional =
                       (sql.contains("UNIQUE INDEX") ? "uq_" : "ix_") + table + "_" + first;
                   // Extra indexes for the hot paths carry lower-case names of their own.
                   const bool extra = name.startsWith("ix_") && name == name.toLower();
                   EXPECT_TRUE(name == conventional || extra) << "expected " << conventional.toStdString();
               });
    });
}

TEST_F(SchemaTest, NamedExamplesAreStoredUnderTheirNames) {
    read([&](db::Session& s) {
        // SELECT 1 yields no row for an unknown name, which leaves the optional empty.
        const auto has = [&](const char* type, const char* name) {
            return s.scalar<long long>("SELECT 1 FROM sqlite_master WHERE type = ? AND name = ?", type, name)
                .has_value();
        };
        EXPECT_TRUE(has("index", "ix_eleves_statut"));
        EXPECT_TRUE(has("index", "uq_inscription_groupe_active"));
        EXPECT_TRUE(has("index", "ix_ELEVES_nom"));
        // A missing table becomes an empty string, so each name below fails by itself.
        const auto sql =
            s.scalar<QString>("SELECT sql FROM sqlite_master WHERE name = 'ELEVES'").value_or("");
        for (const char* n :
             {"uq_ELEVES_code", "ck_ELEVES_sexe", "fk_ELEVES_quartier_id_QUARTIERS", "pk_ELEVES"})
            EXPECT_TRUE(sql.contains(n)) << n;
        const auto partial =
            s.scalar<QString>("SELECT sql FROM sqlite_master WHERE name = 'uq_inscription_groupe_active'")
                .value_or("");
        EXPECT_TRUE(partial.contains("WHERE")) << "the unique index is partial";
        EXPECT_TRUE(partial.contains("'ACTIVE'"));
    });
}

}  // namespace
}  // namespace darsova
