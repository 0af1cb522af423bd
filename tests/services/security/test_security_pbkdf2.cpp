// The password key derivation gives what OpenSSL's own PBKDF2 gives, at every size of its inputs.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <QByteArray>

#include "darsova/services/security/pbkdf2.h"

namespace darsova::services::security {
namespace {

QByteArray reference(const QByteArray& password, const QByteArray& salt, int iterations, int key_bytes) {
    QByteArray key(key_bytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     static_cast<int>(salt.size()), iterations, EVP_sha256(), key_bytes,
                                     reinterpret_cast<unsigned char*>(key.data()));
    EXPECT_EQ(ok, 1);
    return key;
}

// Bytes 0, 1, 2 ... that wrap, so that no two positions of a long input look alike.
QByteArray counting(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

TEST(Pbkdf2, KnownVectors) {
    // RFC 7914, section 11.
    EXPECT_EQ(pbkdf2_sha256("passwd", "salt", 1, 64)->toHex(),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    EXPECT_EQ(pbkdf2_sha256("Password", "NaCl", 80000, 64)->toHex(),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
              "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

TEST(Pbkdf2, MatchesOpenSslAcrossSizes) {
    struct Case {
        QByteArray password;
        QByteArray salt;
        int iterations;
        int key_bytes;
    };
    // The literal's own length, so the NUL inside is kept and nothing past it is read.
    static constexpr char ARABIC_WITH_NUL[] = "\xD9\x83\xD9\x84\xD9\x85\xD8\xA9 sr\x00t";
    const Case cases[] = {
        {QByteArray(), counting(16), 3, 32},   // empty password
        {"p", QByteArray(), 3, 32},            // empty salt
        {counting(64), counting(16), 3, 32},   // the key fills one block
        {counting(65), counting(16), 3, 32},   // one byte over: hashed first
        {counting(300), counting(16), 3, 32},  // far over
        {QByteArray(ARABIC_WITH_NUL, sizeof ARABIC_WITH_NUL - 1), counting(16), 3, 32},  // UTF-8, a NUL
        {"correct horse", counting(100), 3, 32},    // a salt over a block
        {"correct horse", counting(16), 1, 32},     // one round
        {"correct horse", counting(16), 1000, 32},  // the tests' round count
        {"correct horse", counting(16), 3, 1},      // part of a block
        {"correct horse", counting(16), 3, 33},     // a second block begun
        {"correct horse", counting(16), 3, 100},    // four blocks, the last cut
    };
    for (const auto& c : cases) {
        const auto key = pbkdf2_sha256(c.password, c.salt, c.iterations, c.key_bytes);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->toHex(), reference(c.password, c.salt, c.iterations, c.key_bytes).toHex())
            << "password of " << c.password.size() << " bytes, salt of " << c.salt.size() << ", "
            << c.iterations << " rounds, " << c.key_bytes << " bytes";
    }
}

TEST(Pbkdf2, RefusesNoRoundsOrNoKey) {
    EXPECT_FALSE(pbkdf2_sha256("p", "s", 0, 32).has_value());
    EXPECT_FALSE(pbkdf2_sha256("p", "s", -1, 32).has_value());
    EXPECT_FALSE(pbkdf2_sha256("p", "s", 1, 0).has_value());
}

}  // namespace
}  // namespace darsova::services::security
