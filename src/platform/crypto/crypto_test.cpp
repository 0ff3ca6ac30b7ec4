/*
 * Checks the crypto functions against published vectors, then against round trips, damaged input
 * and bad arguments. The AES tests share one key, IV, plaintext and ciphertext from a fixture, and
 * the last tests chain derivation, encryption and base64 as a save would. Where failures are
 * tested, a LogCapture is often set up first to count the logged errors or to check that secrets
 * stay out of them. Inputs are fixed, so tests that rely on a wrong key being noticed give the
 * same outcome on each run.
 */
#include "platform/crypto/crypto.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

// Reads digits in pairs, high half first; an odd digit at the end is dropped without a failure.
Bytes FromHex(std::string_view hex) {
    Bytes out;
    auto nibble = [](char c) -> uint8_t {
        if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
        if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
        if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
        // Marks the test as failed but lets it run on with 0 in place of the digit, so a typo in a
        // vector is reported where it is read.
        ADD_FAILURE() << "bad hex digit " << c;
        return 0;
    };
    // Comparing i + 1 with the size, rather than i with size - 1, keeps an empty string from
    // wrapping round to a huge bound.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
    return out;
}

// Each byte equals its own index, which lets tests predict what any slice contains.
Bytes AllByteValues() {
    Bytes b(256);
    for (int i = 0; i < 256; ++i) b[i] = static_cast<uint8_t>(i);
    return b;
}

// --- SHA-256: FIPS 180 examples ---

TEST(Sha256Test, KnownAnswers) {
    struct Case {
        std::string message;
        const char* digest;
    };
    // The 56-character message no longer fits one 64-byte block once the end marker and the 8-byte
    // length are added, so it tests padding that spills into a second block. The million letters
    // test many blocks in a row.
    const Case cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        // Cut to 20 characters so that a failure does not print a million letters.
        SCOPED_TRACE(c.message.substr(0, 20));
        EXPECT_EQ(ToHex(Sha256(c.message)), c.digest);
        // The byte overload hashes the same bytes.
        EXPECT_EQ(ToHex(Sha256(ByteSpan(ToBytes(c.message)))), c.digest);
    }
}

// --- PBKDF2-HMAC-SHA1: RFC 6070 (all but the 16777216-iteration case) ---

TEST(Pbkdf2Test, Rfc6070Vectors) {
    using namespace std::string_literals;
    struct Case {
        std::string password;
        std::string salt;
        int iterations;
        // SHA-1 gives 20 bytes at a time, so the case with 25 needs a second block and keeps only
        // 5 bytes of it.
        size_t length;
        const char* key;
    };
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        // Embedded NULs must be part of the password and salt, not terminate them.
        {"pass\0word"s, "sa\0lt"s, 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.iterations) + " iterations, " + std::to_string(c.length) + " bytes");
        CryptoResult r = Pbkdf2HmacSha1(c.password, c.salt, c.iterations, c.length);
        // Stops this test at the first failed derivation and prints the reason, since the checks
        // after it would compare an empty key.
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.error.empty());
        EXPECT_EQ(ToHex(r.bytes), c.key);
        // The temporary vectors live until the end of this statement, long enough for the spans
        // that point into them.
        CryptoResult fromBytes =
            Pbkdf2HmacSha1(ByteSpan(ToBytes(c.password)), ByteSpan(ToBytes(c.salt)), c.iterations, c.length);
        ASSERT_TRUE(fromBytes.ok);
        EXPECT_EQ(fromBytes.bytes, r.bytes);
    }
}

TEST(Pbkdf2Test, LongerOutputExtendsShorterOne) {
    // Key and IV of the save cipher come from one 48-byte derivation; its first 32 bytes are the
    // 32-byte derivation, so splitting one output matches deriving the key alone.
    CryptoResult key = Pbkdf2HmacSha1("password", "salt", 1000, 32);
    // PBKDF2 computes each 20-byte block on its own, from the password, the salt and the block
    // number. The 48 bytes are 20 + 20 + 8 and the 32 bytes are 20 + 12, so the shorter output is
    // a prefix of the longer.
    CryptoResult keyAndIv = Pbkdf2HmacSha1("password", "salt", 1000, 48);
    ASSERT_TRUE(key.ok && keyAndIv.ok);
    // Has to be an ASSERT, because the next line reads 32 bytes from the start of the vector.
    ASSERT_EQ(keyAndIv.bytes.size(), 48u);
    EXPECT_EQ(Bytes(keyAndIv.bytes.begin(), keyAndIv.bytes.begin() + 32), key.bytes);
}

TEST(Pbkdf2Test, RejectsBadArguments) {
    LogCapture log;
    // Zero is the largest iteration count that must be refused; the vectors above already use 1.
    CryptoResult noIterations = Pbkdf2HmacSha1("password", "salt", 0, 20);
    EXPECT_FALSE(noIterations.ok);
    EXPECT_THAT(noIterations.error, HasSubstr("iterations"));
    EXPECT_TRUE(noIterations.bytes.empty());

    // A negative count must be stopped here as well, as the parameter is a signed int.
    CryptoResult negative = Pbkdf2HmacSha1("password", "salt", -5, 20);
    EXPECT_FALSE(negative.ok);

    CryptoResult noLength = Pbkdf2HmacSha1("password", "salt", 1, 0);
    EXPECT_FALSE(noLength.ok);
    EXPECT_THAT(noLength.error, HasSubstr("length"));

    // One entry for each of the three refused calls, so a failure that is logged twice or not at
    // all shows up.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    // The password used here is the word itself, so an error text that merely mentions "password"
    // would also break this check.
    EXPECT_FALSE(log.Contains("password")) << "the password must never be logged";
}

// Empty inputs are legal, unlike zero iterations or a zero length. The second derivation changes
// only the password and must differ, which shows that the password takes part.
TEST(Pbkdf2Test, EmptyPasswordAndSaltAreAllowed) {
    CryptoResult r = Pbkdf2HmacSha1("", "", 1, 20);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.bytes.size(), 20u);
    EXPECT_NE(r.bytes, Pbkdf2HmacSha1("x", "", 1, 20).bytes);
}

// --- AES-256-CBC: NIST SP 800-38A F.2.5 (encrypt) and F.2.6 (decrypt) ---

class Aes256CbcTest : public ::testing::Test {
protected:
    // The constants of the fixture are const, so a test that needs a wrong key has to copy this
    // one and change the copy.
    const Bytes key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    // Four whole blocks, 64 bytes, so the vector can be run with padding switched off.
    const Bytes plaintext = FromHex(
        "6bc1bee22e409f96e93d7e117393172a"
        "ae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52ef"
        "f69f2445df4f9b17ad2b417be66c3710");
    const Bytes ciphertext = FromHex(
        "f58c4c04d6e5f1ba779eabfb5f7bfbd6"
        "9cfc4e967edb808d679f777bc6702c7d"
        "39f23369a9d9bacfa530e26304231461"
        "b2eb05e2c39be9fcda6c19078c6a9d1b");
};

// Padding must be off here: the published ciphertext is exactly as long as the plaintext, with no
// block added.
TEST_F(Aes256CbcTest, NistEncryptVectorWithoutPadding) {
    CryptoResult r = Aes256CbcEncrypt(ByteSpan(plaintext), key, iv, AesPadding::None);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(ToHex(r.bytes), ToHex(ciphertext));
}

// Decrypts the published ciphertext rather than our own output, so a mistake made equally in both
// directions cannot cancel out.
TEST_F(Aes256CbcTest, NistDecryptVectorWithoutPadding) {
    CryptoResult r = Aes256CbcDecrypt(ciphertext, key, iv, AesPadding::None);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(ToHex(r.bytes), ToHex(plaintext));
}

TEST_F(Aes256CbcTest, PaddedEncryptionMatchesVectorThenAddsOneBlock) {
    // With PKCS#7 a whole-block plaintext gains a full block of padding; the blocks before it are
    // the published ones.
    CryptoResult r = Aes256CbcEncrypt(ByteSpan(plaintext), key, iv);
    ASSERT_TRUE(r.ok) << r.error;
    // 64 bytes of plaintext become 80. The check is an ASSERT because the slices below depend on
    // this length.
    ASSERT_EQ(r.bytes.size(), ciphertext.size() + kAesBlockSize);
    EXPECT_EQ(ToHex(ByteSpan(r.bytes).first(ciphertext.size())), ToHex(ciphertext));

    // The last block is 16 bytes of 0x10, encrypted by chaining off the last published block.
    CryptoResult padBlock = Aes256CbcDecrypt(ByteSpan(r.bytes).last(kAesBlockSize), key,
                                             ByteSpan(ciphertext).last(kAesBlockSize), AesPadding::None);
    // In CBC the previous ciphertext block acts as the IV of the next one, so the last block can
    // be opened alone. With padding off, its padding bytes come back as data.
    ASSERT_TRUE(padBlock.ok);
    EXPECT_EQ(padBlock.bytes, Bytes(16, 0x10));
}

TEST_F(Aes256CbcTest, RoundTripsEveryLengthAroundBlockBoundaries) {
    const Bytes source = AllByteValues();
    // Lengths 0 to 49 take in 16, 32 and 48 with their neighbours on both sides, where an error in
    // counting blocks would show.
    for (size_t n = 0; n <= 49; ++n) {
        SCOPED_TRACE("length " + std::to_string(n));
        ByteSpan input(source.data(), n);
        CryptoResult enc = Aes256CbcEncrypt(input, key, iv);
        ASSERT_TRUE(enc.ok) << enc.error;
        // Padding is always added, so the size goes up to the next whole block: 0 and 15 give 16,
        // while 16 gives 32.
        EXPECT_EQ(enc.bytes.size(), (n / kAesBlockSize + 1) * kAesBlockSize);
        CryptoResult dec = Aes256CbcDecrypt(enc.bytes, key, iv);
        ASSERT_TRUE(dec.ok) << dec.error;
        EXPECT_EQ(dec.bytes, Bytes(input.begin(), input.end()));
    }
}

TEST_F(Aes256CbcTest, StringOverloadRoundTripsText) {
    // The three escaped bytes are one UTF-8 character, so the text is not plain ASCII and must
    // still return byte for byte.
    const std::string text = "{\"coins\":120,\"name\":\"Mittens \xe2\x9c\xa8\"}";
    CryptoResult enc = Aes256CbcEncrypt(text, key, iv);
    ASSERT_TRUE(enc.ok);
    CryptoResult dec = Aes256CbcDecrypt(enc.bytes, key, iv);
    ASSERT_TRUE(dec.ok);
    EXPECT_EQ(dec.text(), text);
}

TEST_F(Aes256CbcTest, WrongKeyIsAnErrorNotGarbage) {
    CryptoResult enc = Aes256CbcEncrypt(std::string_view("the cats of the island"), key, iv);
    ASSERT_TRUE(enc.ok);
    Bytes wrongKey = key;
    // A single flipped bit is enough to make it a different key.
    wrongKey[0] ^= 0x01;

    // Set up after the encryption, so that the entries counted below come from the failed
    // decryption.
    LogCapture log;
    CryptoResult dec = Aes256CbcDecrypt(enc.bytes, wrongKey, iv);
    EXPECT_FALSE(dec.ok);
    EXPECT_TRUE(dec.bytes.empty()) << "a failed decryption must not hand out bytes";
    EXPECT_THAT(dec.error, HasSubstr("padding"));
    // Exactly one entry: the failure is logged where the result is built and not again on the way
    // out.
    EXPECT_EQ(log.Count(LogLevel::Error, "padding"), 1);
    EXPECT_FALSE(log.Contains("cats")) << "plaintext must never be logged";
}

TEST_F(Aes256CbcTest, NoWrongKeyEverReturnsTheOriginalPlaintext) {
    // Padding alone cannot reject every wrong key; what must hold is that none is reported as
    // success with the real plaintext.
    const std::string text = "save data of the player";
    CryptoResult enc = Aes256CbcEncrypt(text, key, iv);
    ASSERT_TRUE(enc.ok);
    int rejected = 0;
    for (int i = 0; i < 64; ++i) {
        Bytes wrongKey = key;
        // The first 32 rounds flip bit 0 of each key byte in turn, the next 32 flip bit 1. Round 0
        // changes byte 0 with 1 and round 32 changes it with 2, so all 64 keys differ from each
        // other and from the real one.
        wrongKey[i % 32] ^= static_cast<uint8_t>(1 + i / 32);
        CryptoResult dec = Aes256CbcDecrypt(enc.bytes, wrongKey, iv);
        if (!dec.ok) {
            ++rejected;
            EXPECT_TRUE(dec.bytes.empty());
        } else {
            // Padding that happens to look valid is accepted here, as long as the text is not the
            // original.
            EXPECT_NE(dec.text(), text);
        }
    }
    // About one wrong key in 256 passes the padding check, so 64 tries should let through fewer
    // than one on average. Allowing 8 leaves ample room.
    EXPECT_GE(rejected, 56) << "bad padding should catch nearly every wrong key";
}

TEST_F(Aes256CbcTest, DamagedCiphertextIsAnError) {
    const Bytes source = AllByteValues();
    // 40 bytes leave 8 in the last block, so padding fills it up to 48.
    CryptoResult enc = Aes256CbcEncrypt(ByteSpan(source.data(), 40), key, iv);
    ASSERT_TRUE(enc.ok);
    ASSERT_EQ(enc.bytes.size(), 48u);

    struct Case {
        const char* name;
        Bytes data;
        const char* errorPart;
    };
    Bytes lastByteFlipped = enc.bytes;
    // Changing one ciphertext byte scrambles the whole decrypted block, not only its last byte, so
    // the padding is lost with it.
    lastByteFlipped.back() ^= 0x5a;
    // The first three are stopped by the length check and the last two reach OpenSSL. With the
    // last block cut off, the plaintext ends in byte 31 of the source, whose value is 31; a
    // padding length cannot exceed 16, so that case must fail.
    const Case cases[] = {
        {"empty", {}, "whole number of blocks"},
        {"one byte short", Bytes(enc.bytes.begin(), enc.bytes.end() - 1), "whole number of blocks"},
        {"half a block", Bytes(enc.bytes.begin(), enc.bytes.begin() + 8), "whole number of blocks"},
        {"last block cut off", Bytes(enc.bytes.begin(), enc.bytes.end() - 16), "padding"},
        {"last byte changed", lastByteFlipped, "padding"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CryptoResult dec = Aes256CbcDecrypt(c.data, key, iv);
        EXPECT_FALSE(dec.ok);
        EXPECT_TRUE(dec.bytes.empty());
        EXPECT_THAT(dec.error, HasSubstr(c.errorPart));
    }
}

TEST_F(Aes256CbcTest, RejectsBadKeyAndIvSizes) {
    // One byte too few and one too many for each size. The fill values do not matter, as the sizes
    // are refused before any byte is used.
    const Bytes shortKey(31, 1), longKey(33, 1), shortIv(15, 2), longIv(17, 2);
    const std::string text = "hello";
    EXPECT_THAT(Aes256CbcEncrypt(text, shortKey, iv).error, HasSubstr("key must be 32 bytes"));
    EXPECT_THAT(Aes256CbcEncrypt(text, longKey, iv).error, HasSubstr("key must be 32 bytes"));
    EXPECT_THAT(Aes256CbcEncrypt(text, key, shortIv).error, HasSubstr("IV must be 16 bytes"));
    // The decrypt calls go through the same size checks, so a few of them are enough beside the
    // encrypt ones.
    EXPECT_THAT(Aes256CbcDecrypt(ciphertext, key, longIv).error, HasSubstr("IV must be 16 bytes"));
    EXPECT_THAT(Aes256CbcDecrypt(ciphertext, Bytes{}, iv).error, HasSubstr("key must be 32 bytes"));
    EXPECT_FALSE(Aes256CbcEncrypt(text, shortKey, iv).ok);
}

TEST_F(Aes256CbcTest, NoPaddingModeNeedsWholeBlocks) {
    // 17 characters are one more than a block. With the default padding this same text would be
    // accepted.
    CryptoResult r = Aes256CbcEncrypt(std::string_view("seventeen bytes!!"), key, iv, AesPadding::None);
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(r.error, HasSubstr("whole 16-byte blocks"));
    // 20 bytes are one block and 4 over, which decryption refuses even when it checks no padding.
    EXPECT_FALSE(Aes256CbcDecrypt(ByteSpan(ciphertext).first(20), key, iv, AesPadding::None).ok);
}

TEST_F(Aes256CbcTest, FailureLeavesNoStaleOpenSslErrorForTheNextCall) {
    Bytes wrongKey(32, 0xee);
    CryptoResult enc = Aes256CbcEncrypt(std::string_view("abc"), key, iv);
    ASSERT_TRUE(enc.ok);
    // The bad padding makes OpenSSL queue an error on this thread; the failure path must clear it
    // before the next call.
    EXPECT_FALSE(Aes256CbcDecrypt(enc.bytes, wrongKey, iv).ok);
    // The same ciphertext with the right key must open normally straight after the failure.
    CryptoResult ok = Aes256CbcDecrypt(enc.bytes, key, iv);
    ASSERT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(ok.text(), "abc");
}

// --- base64: RFC 4648 section 10 ---

TEST(Base64Test, Rfc4648Vectors) {
    // Lengths 0 to 6 go twice through each possible ending: two '=', one '=' and none.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Base64Encode(std::string_view(plain)), encoded);
        CryptoResult dec = Base64Decode(encoded);
        ASSERT_TRUE(dec.ok) << dec.error;
        EXPECT_EQ(dec.text(), plain);
    }
}

TEST(Base64Test, RoundTripsBinaryOfEveryLength) {
    const Bytes source = AllByteValues();
    for (size_t n = 0; n <= source.size(); n += 1) {
        // Takes the last n bytes of the source. For n = 0 the pointer is one past the end, which
        // is allowed as nothing is read through it.
        ByteSpan input(source.data() + (256 - n), n);  // different tails, all byte values overall
        std::string text = Base64Encode(input);
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
        CryptoResult dec = Base64Decode(text);
        ASSERT_TRUE(dec.ok) << "length " << n << ": " << dec.error;
        EXPECT_EQ(dec.bytes, Bytes(input.begin(), input.end()));
    }
    // Both characters beyond the letters and digits occur.
    EXPECT_EQ(Base64Encode(ByteSpan(FromHex("fbff"))), "+/8=");
}

TEST(Base64Test, InvalidTextIsAnError) {
    // Between them the cases reach all three checks of the decoder: length, alphabet and leftover
    // bits. "Zm9v YmFy" already fails on its 9 characters, "Zg=a" on the '=' at position 2, and
    // "Zm9=" because 9 stands for 61, whose low two bits are 01.
    const char* cases[] = {
        "Zg",            // padding missing
        "Zm8",           // padding missing
        "Zg=",           // short
        "Zg===",         // too much padding
        "Z===",          // three padding characters
        "====",          // padding only
        "Zm9v!",         // invalid character and length
        "Zm9v YmFy",     // whitespace
        "Zm9v\nYmFy",    // line break
        "Zg=a",          // data after padding
        "=Zg=",          // padding first
        "Zm9vYg==Zm9v",  // padding in the middle
        "Zh==",          // non-zero bits before the padding
        "Zm9=",          // non-zero bits before the padding
        "Zm-_",          // URL-safe alphabet is not the standard one
    };
    LogCapture log;
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        CryptoResult r = Base64Decode(text);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_THAT(r.error, HasSubstr("base64"));
    }
    // Must stay ahead of the NUL check below, which logs one more base64 error and would upset the
    // count.
    EXPECT_EQ(log.Count(LogLevel::Error, "base64"), static_cast<int>(std::size(cases)));
    // A NUL inside the text is invalid too.
    EXPECT_FALSE(Base64Decode(std::string_view("Zm\0v", 4)).ok);
}

// --- the pieces together, as the save cipher uses them ---

TEST(CryptoTest, SaveCipherRoundTrip) {
    // One derivation supplies both secrets: bytes 0 to 31 are the key and bytes 32 to 47 the IV.
    CryptoResult derived = Pbkdf2HmacSha1("island password", "island salt", 1000, 48);
    ASSERT_TRUE(derived.ok);
    // Both spans point into `derived`, so it must stay alive and unchanged until the last
    // decryption.
    ByteSpan key = ByteSpan(derived.bytes).first(32);
    ByteSpan iv = ByteSpan(derived.bytes).subspan(32, 16);

    const std::string save = "{\"savedata\":{\"level\":7,\"cats\":[\"Tama\",\"Kuro\"]}}";
    CryptoResult enc = Aes256CbcEncrypt(save, key, iv);
    ASSERT_TRUE(enc.ok);
    const std::string stored = Base64Encode(enc.bytes);
    // A quick sign that the stored text was really encrypted and does not show the save as it is.
    EXPECT_EQ(stored.find("savedata"), std::string::npos);

    // Opening goes in reverse: base64 first, then the cipher, with the same key and IV.
    CryptoResult raw = Base64Decode(stored);
    ASSERT_TRUE(raw.ok);
    CryptoResult dec = Aes256CbcDecrypt(raw.bytes, key, iv);
    ASSERT_TRUE(dec.ok) << dec.error;
    EXPECT_EQ(dec.text(), save);

    // A different password gives a different key, and the stored text no longer opens.
    CryptoResult other = Pbkdf2HmacSha1("other password", "island salt", 1000, 48);
    ASSERT_TRUE(other.ok);
    // A wrong key can pass the padding check by chance, but these inputs are fixed, so the result
    // does not vary between runs.
    EXPECT_FALSE(
        Aes256CbcDecrypt(raw.bytes, ByteSpan(other.bytes).first(32), ByteSpan(other.bytes).subspan(32, 16))
            .ok);
}

TEST(CryptoTest, HexAndByteConversions) {
    // The leading 00 and the mixed digits would expose lost zeros or swapped halves.
    EXPECT_EQ(ToHex(ByteSpan(FromHex("00ff10ab"))), "00ff10ab");
    EXPECT_EQ(ToHex(ByteSpan()), "");
    using namespace std::string_literals;
    // The s suffix keeps the length at 3; as a plain C string the text would end at the NUL.
    const std::string withNul = "a\0b"s;
    EXPECT_EQ(ToBytes(withNul), (Bytes{'a', 0, 'b'}));
    EXPECT_EQ(ToString(ToBytes(withNul)), withNul);
}

}  // namespace
}  // namespace engine
