// The typed text found in stored text exactly where the folded stored text holds the folded typed
// text (the comparison dv_fold gives in SQL), whichever way the stored text is walked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "darsova/foundation/text.h"
#include "darsova/services/folded_needle.h"

namespace darsova {
namespace {

using services::FoldedNeedle;

bool reference(const std::string& stored, const QString& typed) {
    const std::string needle = text::fold_case(typed).toStdString();
    return !needle.empty() && text::fold_case_utf8(stored).find(needle) != std::string::npos;
}

TEST(FoldedNeedle, FindsWhatTheFoldedTextHolds) {
    struct Case {
        const char* stored;
        const char* typed;
        bool found;
    };
    const Case cases[] = {
        {"CREATION", "creat", true},
        {"ÉLÈVE Zoé", "élève zoé", true},
        {"ÉLÈVE Zoé", "eleve", false},  // accents are kept: only the letter case is folded
        {"Straße 7", "STRASSE", true},
        {"STRASSE 5", "straße", true},
        {"ŉ", "ʼn", true},  // two bytes folded into three
        {"ﬁn", "fin", true},
        {"İstanbul", "istanbul", false},  // "İ" folds to "i" and a combining dot
        {"5 \u212A", "k", true},          // Kelvin sign
        {"ΣΊΣΥΦΟΣ", "σίσυφος", true},
        {"محمد الكبير", "الكبير", true},
        {"محمد", "محمود", false},
        {"@[`{ AZ az", "@[`{", true},
        {"@[`{ AZ az", "`[", false},
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", true},  // a letter beyond the 16-bit plane
        {"ab\xFF"
         "cd",
         "cd", true},  // bytes that are not UTF-8
        {"ab\xFF"
         "cd",
         "\xEF\xBF\xBD", true},  // read as U+FFFD, as ICU reads them
        {"", "a", false},
        {"abc", "", false},
    };
    for (const auto& c : cases) {
        FoldedNeedle needle(QString::fromUtf8(c.typed));
        EXPECT_EQ(needle.found_in(c.stored), c.found) << c.stored << " / " << c.typed;
        EXPECT_EQ(reference(c.stored, QString::fromUtf8(c.typed)), c.found) << c.stored << " / " << c.typed;
    }
}

// Every ASCII byte at every place of texts long enough to be read eight bytes at a time, among
// letters of both cases and non-ASCII characters, against ICU's folding of the whole text.
TEST(FoldedNeedle, AgreesWithIcuAtEveryPlaceOfTheText) {
    const std::vector<std::string> fillers = {"xxxxxxxxxxxxxxxxxxx",
                                              "QqZzAa09@[`{~\x7f"
                                              "AaZz",
                                              "é€xxxxxxxxxxxxxxx", "xxxxxxxÉxxxxxxxxxx",
                                              "ﻻxxxxxxxxxxxxxxxxx"};
    for (const auto& filler : fillers) {
        for (std::size_t at = 0; at < filler.size(); ++at) {
            for (int b = 1; b < 0x80; ++b) {
                std::string stored = filler;
                if ((static_cast<unsigned char>(stored[at]) & 0xC0) == 0x80) continue;  // inside a character
                if (static_cast<unsigned char>(stored[at]) >= 0x80) continue;
                stored[at] = static_cast<char>(b);
                for (const QString& typed :
                     {QString(QChar(b)), QString(QChar(b ^ 0x20)), QStringLiteral("xx")}) {
                    FoldedNeedle needle(typed);
                    ASSERT_EQ(needle.found_in(stored), reference(stored, typed))
                        << "byte " << b << " at " << at << " in " << filler << ", typed "
                        << typed.toStdString();
                }
            }
        }
    }
}

// Truncated and malformed sequences anywhere in the text are read as ICU reads them.
TEST(FoldedNeedle, ReadsBrokenUtf8AsIcuDoes) {
    const std::vector<std::string> broken = {"\xC3",
                                             "\xE2\x84",
                                             "\xED\xA0\x80"
                                             "ab",
                                             "\xC0\xAF"
                                             "ab",
                                             "\xF8\x88\x80\x80\x80",
                                             "ab\x80"
                                             "cd",
                                             "\xF4\x90\x80\x80",
                                             "abcdefgh\xC3"};
    const std::vector<QString> typed = {QStringLiteral("ab"), QString(QChar(0xFFFD)),
                                        QStringLiteral("b\uFFFD"), QStringLiteral("cd")};
    for (const auto& part : broken) {
        for (const std::string& stored : {part, "XY" + part + "ZW", part + part}) {
            for (const auto& t : typed) {
                FoldedNeedle needle(t);
                EXPECT_EQ(needle.found_in(stored), reference(stored, t)) << t.toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace darsova
