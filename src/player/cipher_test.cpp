/*
 * Checks the save cipher against values made with independent tools, then its round trips, its
 * failures, its key cache and the source of its salt. The fixed values pin the stored format: a
 * change to the hash, iteration count, salt, mode or encoding breaks them even if encrypting and
 * decrypting still agree with each other.
 */
#include "player/cipher.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "testing/test_support.h"

namespace {

using CipherTest = engine::testing::ShippedContentTest;

// Made outside the game with the standard tools (SHA-256 of "vuldan", PBKDF2-HMAC-SHA1 with the
// edition's salt and 1000 iterations, AES-256-CBC, base64), so the format is checked, not restated.
constexpr const char* kKnownPlain = R"({"version":3,"gems":12})";
// The plain text has 23 bytes, padded to two blocks of 16; those 32 bytes take 44 base64
// characters.
constexpr const char* kKnownCipher = "E5x3j8H3Zs2dXDKIyUs21XbYhnQz/8c/3Z/lDOUjcio=";

TEST_F(CipherTest, MatchesTheStandardConstructionInBothDirections) {
    EXPECT_EQ(Cipher::Encrypt(std::string(kKnownPlain), std::string("vuldan")), kKnownCipher);
    EXPECT_EQ(Cipher::Decrypt(std::string(kKnownCipher), std::string("vuldan")), kKnownPlain);
    // The empty text is one padding block: 24 base64 characters.
    EXPECT_EQ(Cipher::Encrypt(std::string(), std::string("vuldan")), "l85IeVdOIShJlraG1eN0KA==");
}

TEST_F(CipherTest, RoundTripsAnyTextAndAMissingPasswordIsTheEmptyOne) {
    const std::string text = "고양이 섬 · ねこ · \"save\" \n end";
    EXPECT_EQ(Cipher::Decrypt(Cipher::Encrypt(text, std::string("pw")), std::string("pw")), text);
    // Having no password and having an empty one must give the same cipher text, and the next line
    // shows they can be exchanged when decrypting.
    EXPECT_EQ(Cipher::Encrypt(text, std::nullopt), Cipher::Encrypt(text, std::string()));
    EXPECT_EQ(Cipher::Decrypt(Cipher::Encrypt(text, std::nullopt), std::string()), text);
    EXPECT_FALSE(Cipher::Encrypt(std::nullopt, std::string("pw")));
    EXPECT_FALSE(Cipher::Decrypt(std::nullopt, std::string("pw")));
}

TEST_F(CipherTest, AWrongPasswordOrDamagedTextFailsWithAnError) {
    const std::string sealed =
        *Cipher::Encrypt(std::string("a save of some length, several blocks long"), std::string("pw"));
    struct Case {
        std::string text;
        // The three cases fail at different stages: the wrong password at the padding, the second
        // at base64, and the third at the block size, since 20 base64 characters are 15 bytes and
        // not a whole block.
        std::string password;
    } cases[] = {{sealed, "other"}, {"not base64!", "pw"}, {sealed.substr(0, 20), "pw"}};
    for (const auto& c : cases) {
        // A new capture for each case, so an error from an earlier one cannot satisfy the count.
        engine::LogCapture log;
        auto plain = Cipher::Decrypt(c.text, c.password);
        // A wrong key is caught by the padding check, all but about once in 256 keys.
        if (plain) {
            EXPECT_NE(*plain, "a save of some length, several blocks long");
        } else {
            EXPECT_GE(log.Count(engine::LogLevel::Error), 1) << c.text;
        }
    }
}

TEST_F(CipherTest, TheKeyIsDerivedOncePerPassword) {
    // The counter covers the whole process, so only the difference counts. The passwords are used
    // by no other test here, which keeps them out of the cache beforehand.
    const int before = Cipher::derivations();
    for (int i = 0; i < 20; ++i)
        Cipher::Encrypt(std::string("save ") + std::to_string(i), std::string("once-per-pw"));
    Cipher::Decrypt(Cipher::Encrypt(std::string("x"), std::string("once-per-pw")),
                    std::string("once-per-pw"));
    // 21 encryptions and one decryption share a single derivation.
    EXPECT_EQ(Cipher::derivations(), before + 1);
    Cipher::Encrypt(std::string("y"), std::string("second-pw"));
    EXPECT_EQ(Cipher::derivations(), before + 2);
}

TEST_F(CipherTest, TheSaltComesFromTheEditionSettings) {
    auto salt = Cipher::Salt();
    ASSERT_TRUE(salt);
    EXPECT_EQ(engine::ToHex(*salt), "5ca13e97d2460bf8");
}

}  // namespace
