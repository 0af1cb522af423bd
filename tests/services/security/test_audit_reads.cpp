// The audit viewer's reader: the records a filter finds, their order and their count, whichever
// way the period is read (the date index for a short one, the table for a long one, in parts for a
// long journal), and a typed text found exactly where the search always found it.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "darsova/database/sql_functions.h"
#include "darsova/foundation/text.h"
#include "darsova/services/common.h"
#include "darsova/services/security/audit_reads.h"
#include "support/actors.h"
#include "support/test_database.h"

namespace darsova {
namespace {

namespace sec_reads = services::security::reads;
using sec_reads::AuditFilter;
using sec_reads::Id;

// The text comparison the search has always made in SQL: the column's LIKE, and the folded
// column's instr() for a text holding non-ASCII characters.
std::string contains(const std::string& column) {
    // Needs ?1 bound to an escaped LIKE pattern and ?2 to the folded text. length() counts
    // characters on text and bytes on a blob, so the two differ once the value holds a multi-byte
    // character: "Élève" has 5 characters and 7 bytes. A plain ASCII value therefore skips the
    // folding, and LIKE, which ignores ASCII case by default, decides alone. A NULL column makes
    // the expression NULL, which matches nothing in the WHERE.
    return "(" + column + " LIKE ?1 ESCAPE '\\' OR (length(" + column + ") <> length(CAST(" + column +
           " AS BLOB)) AND instr(" + db::FOLD_FUNCTION + "(" + column + "), ?2) > 0))";
}

// Compares two independent ways to the same answer: expected() runs one direct query, found() goes
// through the reader under test, and check() sets one against the other. The oracle must stay a
// simple scan; sharing the reader's code would let both go wrong together.
class AuditReadsTest : public testing::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Leftover rows would enter the counts and the unfiltered results.
        write([](db::Session& s) { s.exec("DELETE FROM JOURNAL_AUDIT"); });
        viewer = write([](db::Session& s) { return testing::make_actor(s, {QStringLiteral("audit.voir")}); });
    }
    // Holds "audit.voir", which found() needs; a fresh one is made for each test.
    services::Actor viewer;

    // Each call is its own write, so identifiers rise in call order and results listed newest
    // first show the last added record first. The moment is stored as the text given, and an
    // absent user or details becomes NULL.
    void add(const QString& when, const QString& action, const std::optional<QString>& details,
             const std::optional<QString>& user = std::nullopt,
             const QString& entity = QStringLiteral("ELEVES")) {
        write([&](db::Session& s) {
            s.exec(
                "INSERT INTO JOURNAL_AUDIT (horodatage, nom_utilisateur, action, entite, details) VALUES (?, "
                "?, ?, ?, "
                "?)",
                when, user, action, entity, details);
        });
    }

    // The identifiers the filter matches, newest first, found by a plain query with the comparison
    // above.
    std::vector<Id> expected(const AuditFilter& f) {
        return read([&](db::Session& s) {
            // The period is half-open on the day after the last one, so the whole last day counts:
            // with f.to on 2025-03-31 the bound is 2025-04-01. A NULL in ?5 or ?6 switches that
            // condition off. Numbering starts at ?3 because contains() uses ?1 and ?2.
            std::string sql =
                "SELECT id FROM JOURNAL_AUDIT WHERE horodatage >= ?3 AND horodatage < ?4 AND (?5 IS NULL OR "
                "nom_utilisateur = ?5) AND (?6 IS NULL OR entite = ?6)";
            const QString text = f.text.trimmed();
            if (!text.isEmpty()) sql += " AND (" + contains("action") + " OR " + contains("details") + ")";
            auto st = s.prepare(sql + " ORDER BY id DESC");
            // The same folded text feeds both comparisons, so typing "STRASSE" or "straße"
            // searches for "strasse".
            const QString needle = text::fold_case(text);
            // Bound even when the text is blank and the SQL names neither ?1 nor ?2: SQLite
            // numbers parameters up to the highest index used, here 6, so the lower ones can still
            // be bound.
            st.bind(1, db::to_sql(services::common::like_contains(needle)));
            st.bind(2, db::to_sql(needle));
            st.bind(3, db::to_sql(f.from));
            st.bind(4, db::to_sql(f.to.addDays(1)));
            st.bind(5, db::to_sql(f.user));
            st.bind(6, db::to_sql(f.entity));
            std::vector<Id> out;
            while (st.step()) out.push_back(st.column_int64(0));
            return out;
        });
    }

    sec_reads::AuditResult found(const AuditFilter& f) {
        return read([&](db::Session& s) { return sec_reads::audit_rows(s, viewer, f); });
    }

    // Keeps the reader's order, so comparing the lists checks the order as well as the membership.
    static std::vector<Id> ids(const sec_reads::AuditResult& r) {
        std::vector<Id> out;
        for (const auto& row : r.rows) out.push_back(row.id);
        return out;
    }

    // Checks one filter against the plain query: the newest `limit` matches, and how many there are.
    void check(const AuditFilter& f, const std::string& what) {
        const std::vector<Id> all = expected(f);
        const auto result = found(f);
        const auto cap = static_cast<std::size_t>(f.limit);
        // The smaller of cap and size keeps the end iterator inside the vector: with a limit of
        // 100, 40 matches give 40 identifiers and 4650 give the first 100.
        const std::vector<Id> shown(all.begin(),
                                    all.begin() + static_cast<std::ptrdiff_t>(std::min(cap, all.size())));
        EXPECT_EQ(ids(result), shown) << what;
        // The count is compared with the full list, not the shown one: it must not stop at the
        // limit.
        EXPECT_EQ(result.matched, static_cast<long long>(all.size())) << what;
    }
};

// A table of texts, each searched in the records below: the records found are those the SQL
// comparison finds, and a few are spelled out.
TEST_F(AuditReadsTest, ATypedTextFindsWhatTheSearchAlwaysFound) {
    // One moment shared by the records added here, so the identifier alone decides their order.
    const QString at = QStringLiteral("2025-03-10 09:00:00.000000");
    // The expectations at the end of the test use positions in this list, so new texts belong at
    // its end. Some entries are near twins that must be told apart: "50%" and "500", "ADJ_COMPTA"
    // and "ADJXCOMPTA" differ just where an unescaped LIKE wildcard would accept both.
    const QStringList details = {
        QString::fromUtf8(R"({"nom": "ÉLÈVE Zoé"})"),
        QString::fromUtf8(R"({"nom": "élève zoe"})"),
        QString::fromUtf8(R"({"rue": "Straße 7"})"),
        QStringLiteral(R"({"rue": "STRASSE 5"})"),
        QStringLiteral(R"({"remise": "50%", "code": "ADJ_COMPTA"})"),
        QStringLiteral(R"({"remise": "500", "code": "ADJXCOMPTA"})"),
        QString::fromUtf8(R"({"nom": "محمد الكبير", "ville": "فاس"})"),
        QString::fromUtf8(R"({"fichier": "C:\\dossiers\\reçu.pdf"})"),
        QString::fromUtf8("{\"unite\": \"5 \u212A\"}"),
        QString::fromUtf8(R"({"mot": "ŉ", "autre": "ﬁn"})"),
        QString::fromUtf8(R"({"ville": "İstanbul"})"),
        QString::fromUtf8(R"({"mot": "ΣΊΣΥΦΟΣ"})"),
        QStringLiteral(R"({"abc": "ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{"})"),
        QString::fromUtf8("{\"signe\": \"😀 \xF0\x90\x90\x80\"}"),
    };
    for (const auto& d : details) add(at, QStringLiteral("MODIFICATION"), d);
    add(at, QStringLiteral("CONNEXION_ECHEC"), std::nullopt);
    // Carries the searched word in the action instead of the details, so a search limited to the
    // details would miss it.
    add(at, QStringLiteral("ZOÉ_ACTION"), QStringLiteral(R"({"x": 1})"));
    // Bytes that are not UTF-8, as an older writer could have left them.
    write([&](db::Session& s) {
        // The text is built in SQL from a blob because a QString converted to UTF-8 could not
        // carry an invalid byte.
        s.exec(
            "INSERT INTO JOURNAL_AUDIT (horodatage, action, entite, details) VALUES (?, 'BRUT', 'ELEVES', "
            "CAST(X'7B226162FF6364227D' AS TEXT))",
            at);
    });

    // These are held to whatever the plain query returns, including nothing. The entry with blanks
    // around it checks that the text is trimmed before the comparison.
    const char* typed[] = {"élève",
                           "ÉLÈVE",
                           "eleve",
                           "zoé",
                           "Zoe",
                           "straße",
                           "STRASSE",
                           "ss",
                           "%",
                           "50%",
                           "_",
                           "adj_",
                           "محمد",
                           "فاس",
                           "\\",
                           "reçu",
                           "RE",
                           "k",
                           "ʼn",
                           "fin",
                           "istanbul",
                           "i̇stanbul",
                           "σίσυφος",
                           "ς",
                           "@[`{",
                           "`{",
                           "abcdefghijklmnopqrstuvwxyz",
                           "cd",
                           "\xEF\xBF\xBD",
                           "😀",
                           "\xF0\x90\x90\xA8",
                           "  modification  ",
                           "connexion",
                           "x",
                           "zz",
                           "\"",
                           "é"};
    AuditFilter f;
    f.from = QDate(2025, 3, 1);
    f.to = QDate(2025, 3, 31);
    for (const char* t : typed) {
        f.text = QString::fromUtf8(t);
        check(f, t);
    }

    // Names each record found by its details, or by its action when the details are NULL. It
    // reuses f, so the March period set above still applies.
    const auto actions = [&](const char* t) {
        f.text = QString::fromUtf8(t);
        QStringList out;
        for (const auto& r : found(f).rows) out << r.details.value_or(r.action);
        return out;
    };
    // details[1] comes first because it was added after details[0].
    EXPECT_EQ(actions("élève"), (QStringList{details[1], details[0]}));
    // Folding removes case, not accents: "eleve" does not reach "élève".
    EXPECT_TRUE(actions("eleve").isEmpty());
    // details[1] is absent because it spells "zoe" without the accent; the first record is found
    // through its action, ZOÉ_ACTION.
    EXPECT_EQ(actions("zoé"), (QStringList{QStringLiteral(R"({"x": 1})"), details[0]}));
    // Each record is found by a different half of the comparison. "straße" folds to "strasse".
    // details[3] is pure ASCII, so LIKE finds STRASSE in it; details[2] holds "ß", so its folded
    // text is searched with instr().
    EXPECT_EQ(actions("straße"), (QStringList{details[3], details[2]}));
    EXPECT_EQ(actions("%"), QStringList{details[4]});
    // A literal underscore occurs in ZOÉ_ACTION, CONNEXION_ECHEC and ADJ_COMPTA; as a wildcard it
    // would have matched the other records too.
    EXPECT_EQ(actions("_"),
              (QStringList{QStringLiteral(R"({"x": 1})"), QStringLiteral("CONNEXION_ECHEC"), details[4]}));
    EXPECT_EQ(actions("الكبير"), QStringList{details[6]});
    EXPECT_EQ(actions("\xF0\x90\x90\xA8"), QStringList{details[13]});
}

// A journal whose identifiers do not follow its moments (records copied from older ones), long
// enough to be read in parts: every kind of filter finds the records and the count the plain query
// finds, at the cap and below it.
TEST_F(AuditReadsTest, EveryWayOfReadingAPeriodFindsTheSameRecords) {
    write([](db::Session& s) {
        // 7919 and 300 share no factor, so the 45000 rows spread evenly, 150 to each of 300 days,
        // while jumping about: i = 1, 2, 3 fall on days 119, 238 and 57, so the third row is older
        // than the first. The seconds stay below 86400 and never spill into the next day. In each
        // CASE the first true branch wins: i = 77 gets the Arabic name, not NULL. A user is NULL
        // when i % 3 is 2.
        s.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 45000) "
            "INSERT INTO JOURNAL_AUDIT (horodatage, nom_utilisateur, action, entite, details) SELECT "
            "strftime('%Y-%m-%d %H:%M:%S', '2024-09-01', '+' || ((i * 7919) % 300) || ' days', "
            "'+' || (i % 86400) || ' seconds') || '.000000', "
            "CASE i % 3 WHEN 0 THEN 'amal' WHEN 1 THEN 'karim' END, "
            "CASE i % 4 WHEN 0 THEN 'PAIEMENT' WHEN 1 THEN 'CREATION' ELSE 'APPEL' END, "
            "CASE i % 5 WHEN 0 THEN 'PAIEMENTS' WHEN 1 THEN 'ELEVES' ELSE 'SEANCES_REALISEES' END, "
            "CASE WHEN i % 97 = 0 THEN '{\"nom\": \"KABBAJ Zoé ' || i || '\"}' "
            "WHEN i % 7 = 0 THEN '{\"nom\": \"محمد ' || i || '\"}' "
            "WHEN i % 11 = 0 THEN NULL "
            "WHEN i % 2 = 0 THEN '{\"montant\": \"' || i || '.00\"}' ELSE '{\"lignes\": ' || i || '}' END "
            "FROM n");
    });
    struct Case {
        QDate from, to;
        const char* text;
        std::optional<QString> user, entity;
        int limit;
    };
    const QString amal = QStringLiteral("amal");
    const QString payments = QStringLiteral("PAIEMENTS");
    // Day offsets run from 0 to 299, so 2025-06-27 is the last day holding a record.
    const QDate start(2024, 9, 1), end(2025, 6, 27);
    // The limits put matches on both sides of the cap. Eight days hold 1200 rows, under 2000;
    // January holds 4650, far over 100. "kabbaj" matches the 463 multiples of 97, so it fits under
    // 2000, while "KABBAJ zoé" is cut at 100. In a reversed period the lower bound, 2025-02-01,
    // lies after the upper one, 2025-01-02, so nothing can match and the count must be 0.
    const Case cases[] = {
        {QDate(2025, 1, 6), QDate(2025, 1, 6), "", {}, {}, 2000},   // one day
        {QDate(2025, 1, 6), QDate(2025, 1, 13), "", {}, {}, 2000},  // eight days
        {QDate(2025, 1, 6), QDate(2025, 1, 13), "", {}, payments, 2000},
        {QDate(2025, 1, 6), QDate(2025, 1, 13), "montant", {}, {}, 2000},
        {QDate(2025, 1, 6), QDate(2025, 1, 13), "zoé", amal, {}, 2000},
        {QDate(2025, 1, 1), QDate(2025, 1, 31), "", {}, {}, 100},          // a month, capped
        {QDate(2024, 11, 1), QDate(2025, 2, 28), "kabbaj", {}, {}, 2000},  // four months
        {start, end, "", {}, {}, 2000},                                    // the whole journal
        {start, end, "", {}, payments, 2000},
        {start, end, "", amal, {}, 2000},
        {start, end, "", amal, payments, 50},
        {start, end, "kabbaj", {}, {}, 2000},
        {start, end, "KABBAJ zoé", {}, {}, 100},
        {start, end, "montant", {}, {}, 2000},
        {start, end, "محمد", {}, payments, 2000},
        {start, end, "1", amal, {}, 300},
        {start, end, "zzz", {}, {}, 2000},
        {start.addDays(-30), start.addDays(-1), "montant", {}, {}, 2000},  // before the first record
        {QDate(2025, 2, 1), QDate(2025, 1, 1), "", {}, {}, 2000},          // the first day after the last
        {QDate(2025, 2, 1), QDate(2025, 1, 1), "montant", {}, {}, 2000},
    };
    for (const auto& c : cases) {
        AuditFilter f;
        f.from = c.from;
        f.to = c.to;
        f.text = QString::fromUtf8(c.text);
        f.user = c.user;
        f.entity = c.entity;
        f.limit = c.limit;
        // The label identifies the failing case, with "-" for an absent user or entity, as in
        // 2025-01-06..2025-01-13 'montant' - -.
        check(f, f.from.toString(Qt::ISODate).toStdString() + ".." +
                     f.to.toString(Qt::ISODate).toStdString() + " '" + c.text + "' " +
                     c.user.value_or("-").toStdString() + " " + c.entity.value_or("-").toStdString());
    }
}

// The rows come back whole, as stored.
TEST_F(AuditReadsTest, TheRowsShownCarryTheirRecord) {
    add(QStringLiteral("2025-03-10 09:15:30.250000"), QStringLiteral("PAIEMENT"),
        QStringLiteral(R"({"recu": "RC-1"})"), QStringLiteral("amal"), QStringLiteral("PAIEMENTS"));
    // add() leaves entite_id unset, so it is filled in afterwards.
    write([](db::Session& s) { s.exec("UPDATE JOURNAL_AUDIT SET entite_id = '42'"); });
    AuditFilter f;
    f.from = QDate(2025, 3, 10);
    f.to = QDate(2025, 3, 10);
    // Run once without a text and once with one, since a searched row must come back as complete
    // as an unsearched one. "rc-1" also has to find "RC-1" despite the case.
    for (const QString& text : {QString(), QStringLiteral("rc-1")}) {
        f.text = text;
        const auto r = found(f);
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.matched, 1);
        const auto& row = r.rows.front();
        // The stored fraction .250000 is in microseconds and must read back as 250 milliseconds.
        EXPECT_EQ(row.horodatage, QDateTime(QDate(2025, 3, 10), QTime(9, 15, 30, 250)));
        EXPECT_EQ(row.nom_utilisateur, QStringLiteral("amal"));
        EXPECT_EQ(row.action, QStringLiteral("PAIEMENT"));
        EXPECT_EQ(row.entite, QStringLiteral("PAIEMENTS"));
        EXPECT_EQ(row.entite_id, QStringLiteral("42"));
        EXPECT_EQ(row.details, QStringLiteral(R"({"recu": "RC-1"})"));
    }
}

// The journal tells who did what and when each user signed in: its readers demand "audit.voir"
// themselves, whatever screen calls them.
TEST_F(AuditReadsTest, ReadingTheJournalDemandsItsPermission) {
    add(QStringLiteral("2024-09-02 10:00:00"), QStringLiteral("CONNEXION"), std::nullopt,
        QStringLiteral("amina"));
    // Can manage users yet lacks "audit.voir", so rights over accounts must not open the journal.
    const services::Actor other = testing::with_only(
        viewer, {QStringLiteral("utilisateurs.voir"), QStringLiteral("utilisateurs.gerer")});
    AuditFilter f;
    f.from = QDate(2024, 9, 1);
    f.to = QDate(2024, 9, 30);
    const std::function<void(db::Session&)> readers[] = {
        [&](db::Session& s) { sec_reads::audit_rows(s, other, f); },
        [&](db::Session& s) { sec_reads::audit_choices(s, other); },
    };
    for (const auto& reader : readers) {
        try {
            read(reader);
            // Not fatal, so the second reader is still tried when the first one lets the actor
            // through.
            ADD_FAILURE() << "the journal was read without \"audit.voir\"";
        } catch (const PermissionDenied& e) {
            EXPECT_EQ(e.permission(), QStringLiteral("audit.voir"));
        }
    }
    // The same record is visible to the viewer, so the refusals above were not caused by an empty
    // result.
    EXPECT_EQ(found(f).rows.size(), 1u);
    EXPECT_EQ(read([&](db::Session& s) { return sec_reads::audit_choices(s, viewer); }).entities,
              std::vector<QString>{QStringLiteral("ELEVES")});
}

}  // namespace
}  // namespace darsova
