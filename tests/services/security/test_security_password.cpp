// Password hashing: the stored form, the minimum length, and verification of forms made elsewhere.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include "darsova/services/security/access_control.h"

namespace darsova::services::security {
namespace {

class PasswordHashing : public ::testing::Test {
  protected:
    // A low count keeps the many hashes of these tests quick. The 0 set in TearDown brings back
    // the normal count, as the last test of the file shows.
    void SetUp() override { set_hash_iterations_for_tests(1000); }
    void TearDown() override { set_hash_iterations_for_tests(0); }
};

// A stored form built from a known PBKDF2-HMAC-SHA256 result (hex), as another tool would write it.
QString form(int iterations, const QByteArray& salt, const char* key_hex) {
    // Salt and key are stored in base64. For example, form(1, "salt", ...) begins with
    // "pbkdf2_sha256$1$c2FsdA==$", followed by the key, whose hex digits are first turned back
    // into bytes.
    return QStringLiteral("pbkdf2_sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(QByteArray::fromHex(key_hex).toBase64()));
}

TEST_F(PasswordHashing, MinimumLengthCountsCharactersNotBytes) {
    struct Case {
        QString password;
        bool accepted;
    };
    // The table rules out both easy miscounts: by bytes, the 7 Arabic letters would pass as 14; by
    // QString::size(), the symbol outside the basic plane would count as two and make 7 characters
    // pass as 8.
    const Case cases[] = {
        {QStringLiteral("12345678"), true},
        {QStringLiteral("1234567"), false},
        {QStringLiteral("       x"), true},  // spaces count, nothing is trimmed
        {QStringLiteral("كلمةسرا"), false},  // 7 Arabic letters, 14 bytes
        {QStringLiteral("كلمةسرار"), true},  // 8 Arabic letters
        {QString::fromUtf8("\xF0\x9F\x94\x91"
                           "abcdef"),
         false},  // 7 characters, 8 UTF-16 units
        {QString(), false},
    };
    for (const auto& c : cases) {
        if (c.accepted) {
            // An accepted password must also verify against its own hash, so nothing was cut or
            // trimmed on the way.
            EXPECT_TRUE(verify_password(c.password, hash_password(c.password))) << c.password.toStdString();
        } else {
            try {
                hash_password(c.password);
                // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining cases still
                // run.
                ADD_FAILURE() << "accepted " << c.password.toStdString();
            } catch (const BusinessError& e) {
                EXPECT_EQ(e.key(), "errors.password_too_short");
                EXPECT_TRUE(e.params().empty());
            }
        }
    }
}

TEST_F(PasswordHashing, EachHashHasItsOwnSaltAndBothVerify) {
    const QString a = hash_password(QStringLiteral("correct horse"));
    const QString b = hash_password(QStringLiteral("correct horse"));
    // The same password gives two different strings because the salt differs. Stored hashes
    // therefore cannot be compared with each other; verify_password has to read the salt from the
    // form.
    EXPECT_NE(a, b);
    EXPECT_TRUE(verify_password(QStringLiteral("correct horse"), a));
    EXPECT_TRUE(verify_password(QStringLiteral("correct horse"), b));
    EXPECT_FALSE(verify_password(QStringLiteral("correct horsE"), a));
    EXPECT_FALSE(verify_password(QStringLiteral(" correct horse"), a));
    EXPECT_FALSE(verify_password(QStringLiteral("correct horse "), a));
    // The four fields are the scheme, the iteration count, the salt and the key.
    const QStringList fields = a.split('$');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[1], "1000");  // the count in force when it was written
}

TEST_F(PasswordHashing, FormsMadeElsewhereVerifyWithTheirOwnIterationCount) {
    // Published PBKDF2-HMAC-SHA256 results for "password" and salt "salt".
    const QByteArray salt("salt");
    // The fixture sets 1000 iterations, so these forms verify only if the count is taken from the
    // form itself.
    EXPECT_TRUE(
        verify_password(QStringLiteral("password"),
                        form(1, salt, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b")));
    EXPECT_TRUE(verify_password(
        QStringLiteral("password"),
        form(4096, salt, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a")));
    // The same key under another count is not accepted.
    EXPECT_FALSE(
        verify_password(QStringLiteral("password"),
                        form(2, salt, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b")));
    // An Arabic password, 16-byte salt, 1,000 iterations, made by another tool.
    EXPECT_TRUE(verify_password(QStringLiteral("كلمة سر آمنة"),
                                QStringLiteral("pbkdf2_sha256$1000$AAECAwQFBgcICQoLDA0ODw==$"
                                               "L1uzvtz21m3bbltNbb2rkcsn886WuXi+8j/xpcs8jrE=")));
}

TEST_F(PasswordHashing, DamagedOrForeignFormsVerifyFalse) {
    const QString good = hash_password(QStringLiteral("password-1"));
    const QStringList f = good.split('$');
    QString other_key = f[3];
    // The first character is swapped for another base64 letter, so the key keeps its length and
    // stays readable but its first byte changes. The refusal must then come from comparing the
    // keys.
    other_key[0] = other_key[0] == u'A' ? u'B' : u'A';
    // Each of the built forms spoils one thing and keeps the rest of a valid hash, so a refusal
    // points to that one check.
    const QString damaged[] = {
        good + QStringLiteral("$extra"),                                    // five fields
        QStringLiteral("pbkdf2_sha1$") + f[1] + '$' + f[2] + '$' + f[3],    // other scheme
        QStringLiteral("PBKDF2_SHA256$") + f[1] + '$' + f[2] + '$' + f[3],  // scheme word in capitals
        f[0] + QStringLiteral("$abc$") + f[2] + '$' + f[3],                 // count not a number
        f[0] + QStringLiteral("$0$") + f[2] + '$' + f[3],                   // count zero
        f[0] + QStringLiteral("$-5$") + f[2] + '$' + f[3],                  // negative count
        f[0] + '$' + f[1] + '$' + f[2].left(23) + '$' + f[3],               // salt of 23 characters
        f[0] + '$' + f[1] + '$' + f[2] + '$' + f[3].left(43) + '*',         // key not base64
        f[0] + '$' + f[1] + '$' + f[2] + '$' + other_key,                   // another key
        f[0] + '$' + f[1] + '$' + f[2] + '$' + QStringLiteral("AAAA"),      // key of another length
        QStringLiteral("plain text"),
        QString(),
    };
    // A damaged form is answered with false, not with an exception: one thrown here would fail the
    // test.
    for (const auto& stored : damaged)
        EXPECT_FALSE(verify_password(QStringLiteral("password-1"), stored)) << stored.toStdString();
    // The untouched form still verifies, which shows that the refusals above come from the damage
    // and not from the password.
    EXPECT_TRUE(verify_password(QStringLiteral("password-1"), good));
}

TEST_F(PasswordHashing, PasswordWithoutUtf8FormNeverVerifies) {
    // Half of a surrogate pair has no UTF-8 encoding. If the conversion merely dropped it,
    // "abcdefgh" would be left and would match the hash below.
    const QString lone_surrogate = QString(QChar(0xD800)) + QStringLiteral("abcdefgh");
    EXPECT_FALSE(verify_password(lone_surrogate, hash_password(QStringLiteral("abcdefgh"))));
}

// A plain TEST, outside the fixture, because its SetUp would lower the count to 1000.
TEST(PasswordHashingRealCount, NewHashesUse600000IterationsIn90Characters) {
    set_hash_iterations_for_tests(0);
    // An ASSERT, so that a wrong count stops the test before any hash is made with it.
    ASSERT_EQ(hash_iterations(), 600000);
    const QString stored = hash_password(QStringLiteral("a real password"));
    const QStringList f = stored.split('$');
    ASSERT_EQ(f.size(), 4);
    EXPECT_EQ(f[0], "pbkdf2_sha256");
    EXPECT_EQ(f[1], "600000");
    EXPECT_EQ(f[2].size(), 24);
    EXPECT_EQ(QByteArray::fromBase64(f[2].toLatin1()).size(), 16);
    EXPECT_EQ(f[3].size(), 44);
    // 13 for the scheme, 6 for the count, 24 for the salt, 44 for the key and 3 separators make
    // 90. In base64, 16 bytes take 24 characters and 32 bytes take 44.
    EXPECT_EQ(stored.size(), 90);
    EXPECT_TRUE(verify_password(QStringLiteral("a real password"), stored));
}

}  // namespace
}  // namespace darsova::services::security
