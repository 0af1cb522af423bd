// Every action code that the program writes into the audit journal has its text in both
// catalogues, so the journal viewer never shows a raw code to a user.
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

std::set<QString> literals_in(const QString& text) {
    static const QRegularExpression literal(QStringLiteral(R"re("([A-Z][A-Z_]+)")re"));
    std::set<QString> out;
    for (auto m = literal.globalMatch(text); m.hasNext();) out.insert(m.next().captured(1));
    return out;
}

// The codes given to audit() as its action, directly, through a constant of the same file, or
// through a payroll book's constant (latin(Book::name)); and the actions of the documents' journal records
// (write_document's record).
std::set<QString> written_actions() {
    const auto files = testing::source_files(QStringLiteral(DARSOVA_SOURCE_DIR "/src"));
    std::set<QString> codes;
    static const QRegularExpression call(QStringLiteral(R"(\baudit\s*\()"));
    static const QRegularExpression ledger(QStringLiteral(R"(Book::(\w+))"));
    static const QRegularExpression document(QStringLiteral(R"(\bwrite_document\s*\()"));
    static const QRegularExpression first_literal(QStringLiteral(R"re("([A-Z][A-Z_]+)")re"));
    for (const auto& [path, text] : files) {
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const QStringList args = call_arguments(text, m.next().capturedEnd());
            if (args.size() < 3) continue;
            const QString& action = args[2];
            const auto found = literals_in(action);
            codes.insert(found.begin(), found.end());
            if (!found.empty()) continue;
            if (const auto l = ledger.match(action); l.hasMatch()) {
                const QRegularExpression constant(l.captured(1) +
                                                  QStringLiteral(R"re(\s*=\s*"([A-Z_]+)")re"));
                for (const auto& [other, body] : files)
                    for (auto c = constant.globalMatch(body); c.hasNext();)
                        codes.insert(c.next().captured(1));
            } else if (QRegularExpression(QStringLiteral(R"(^\w+$)")).match(action).hasMatch()) {
                const QRegularExpression constant(
                    QStringLiteral(R"re(\b)re") + action +
                    QStringLiteral(R"re(\s*=\s*QStringLiteral\("([A-Z_]+)"\))re"));
                if (const auto c = constant.match(text); c.hasMatch()) codes.insert(c.captured(1));
            }
        }
        // A document's record, the last argument of write_document: its action comes first.
        for (auto m = document.globalMatch(text); m.hasNext();) {
            const QStringList args = call_arguments(text, m.next().capturedEnd());
            if (const auto a = first_literal.match(args.last()); args.size() >= 5 && a.hasMatch())
                codes.insert(a.captured(1));
        }
    }
    return codes;
}

TEST(AuditActions, EveryWrittenActionHasItsTextInBothCatalogues) {
    const auto codes = written_actions();
    // The scan itself reaches the direct codes, the constants, the ledgers and the documents.
    for (const char* known : {"CREATION", "SAUVEGARDE", "CONNEXION_ECHEC", "REGLEMENT_PERSONNEL",
                              "IMPRESSION", "EXPORT", "ARCHIVAGE"})
        EXPECT_TRUE(codes.count(QString::fromLatin1(known))) << known;
    EXPECT_GT(codes.size(), 60u);
    for (const char* lang : {"fr", "ar"}) {
        const auto keys = i18n::all_keys(QString::fromLatin1(lang));
        for (const auto& code : codes)
            EXPECT_TRUE(keys.count(QStringLiteral("audit.actions.") + code))
                << lang << " " << code.toStdString();
    }
}

}  // namespace
}  // namespace darsova
