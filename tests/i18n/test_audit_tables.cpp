// Every table that the program names in the audit journal has its text in both catalogues, so the
// journal viewer shows the user's words for it and never a raw table name.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <map>
#include <set>

#include "darsova/i18n/translation.h"
#include "support/call_arguments.h"
#include "support/source_literals.h"

namespace darsova {
namespace {

using testing::call_arguments;
using Files = std::map<QString, QString>;

// The table names an argument stands for: the upper-case literals it holds, or else the constant it
// names (its last identifier: kDues, ENTITY, Book::period_table) as initialised in the same file,
// or failing that in any file (a payroll book's constant names one table per book), followed
// through a conversion (QString::fromLatin1, QLatin1String, latin) to the constant it converts.
std::set<QString> tables_of(const QString& argument, const QString& path, const Files& files, int depth = 0) {
    static const QRegularExpression literal(QStringLiteral(R"re("([A-Z][A-Z_]+)")re"));
    static const QRegularExpression identifier(QStringLiteral(R"(\b([A-Za-z_]\w*)\b)"));
    std::set<QString> out;
    for (auto m = literal.globalMatch(argument); m.hasNext();) out.insert(m.next().captured(1));
    if (!out.empty() || depth > 3) return out;
    QString name;
    for (auto m = identifier.globalMatch(argument); m.hasNext();) name = m.next().captured(1);
    if (name.isEmpty()) return out;
    const QRegularExpression constant(
        QStringLiteral(R"re(\b%1\s*=\s*(?:QStringLiteral\(\s*"([A-Z][A-Z_]+)"|"([A-Z][A-Z_]+)"|)re"
                       R"re((?:QString::fromLatin1|QLatin1String|latin)\(([\w:]+)\)))re")
            .arg(name));
    const auto scan = [&](const QString& in, const QString& at) {
        for (auto m = constant.globalMatch(in); m.hasNext();) {
            const auto c = m.next();
            if (c.hasCaptured(1))
                out.insert(c.captured(1));
            else if (c.hasCaptured(2))
                out.insert(c.captured(2));
            else {
                const auto further = tables_of(c.captured(3), at, files, depth + 1);
                out.insert(further.begin(), further.end());
            }
        }
    };
    scan(files.at(path), path);
    if (out.empty())
        for (const auto& [other, text] : files) scan(text, other);
    return out;
}

// The tables the journal's records name, with where each was found: the table argument of audit()
// and of the calls that pass their table on to it (an export, a printed list, a month state), the
// table of a document's record ({"IMPRESSION" or "EXPORT", table, ...}), and the table of the
// rows of an Excel export from the documents page.
std::map<QString, std::set<QString>> audited_tables() {
    const auto files = testing::source_files(QStringLiteral(DARSOVA_SOURCE_DIR "/src"));
    const std::pair<const char*, int> forwarding[] = {
        {"audit", 3},      {"export_table", 2},    {"export_shown_rows", 3},
        {"write_list", 6}, {"month_state_pdf", 6},
    };
    static const QRegularExpression record(
        QStringLiteral(R"re(\{\s*QStringLiteral\("(?:IMPRESSION|EXPORT)"\)\s*,)re"));
    static const QRegularExpression excel_rows(QStringLiteral(
        R"re(ExcelRows\s+\w+\([^)]*\)\s*\{[^}]*?return\s*\{\s*QStringLiteral\("([A-Z_]+)"\))re"));
    std::map<QString, std::set<QString>> found;
    for (const auto& [path, text] : files) {
        for (const auto& [function, position] : forwarding) {
            const QRegularExpression call(QStringLiteral(R"(\b%1\s*\()").arg(QLatin1String(function)));
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const QStringList args = call_arguments(text, m.next().capturedEnd());
                if (args.size() <= position) continue;
                for (const auto& t : tables_of(args[position], path, files))
                    found[t].insert(QString::fromLatin1(function));
            }
        }
        for (auto m = record.globalMatch(text); m.hasNext();) {
            const QStringList members = call_arguments(text, m.next().capturedStart() + 1);
            for (const auto& t : tables_of(members.value(1), path, files))
                found[t].insert(QStringLiteral("record"));
        }
        for (auto m = excel_rows.globalMatch(text); m.hasNext();)
            found[m.next().captured(1)].insert(QStringLiteral("excel"));
    }
    return found;
}

TEST(AuditTables, EveryJournalledTableHasItsTextInBothCatalogues) {
    const auto tables = audited_tables();
    // The scan itself reaches each way a table comes: a literal, a constant of the file, a payroll
    // book, an export, a printed list, a month state, a document's record and the documents page.
    const std::pair<const char*, const char*> known[] = {
        {"SAUVEGARDES", "audit"},
        {"ECHEANCES", "audit"},
        {"PERIODES_PAIE_PERSONNEL", "audit"},
        {"STATISTIQUES", "export_table"},
        {"DEPENSES", "export_shown_rows"},
        {"AVANCES_CHAUFFEURS", "write_list"},
        {"PERIODES_PAIE_CHAUFFEURS", "month_state_pdf"},
        {"PAIEMENTS", "record"},
        {"ENSEIGNANTS", "excel"},
    };
    for (const auto& [table, way] : known) {
        const auto it = tables.find(QString::fromLatin1(table));
        ASSERT_NE(it, tables.end()) << table;
        EXPECT_TRUE(it->second.count(QString::fromLatin1(way))) << table << " by " << way;
    }
    EXPECT_GT(tables.size(), 30u);
    for (const char* lang : {"fr", "ar"}) {
        const auto keys = i18n::all_keys(QString::fromLatin1(lang));
        for (const auto& [table, ways] : tables)
            EXPECT_TRUE(keys.count(QStringLiteral("audit.tables.") + table))
                << lang << " " << table.toStdString();
    }
}

}  // namespace
}  // namespace darsova
