#pragma once
// Cryptographic primitives on OpenSSL: SHA-256, PBKDF2-HMAC-SHA1, AES-256-CBC and base64.
//
// Bytes in, bytes out. Operations that can fail (bad arguments, wrong key or padding, invalid base64)
// return a CryptoResult: `ok` false with a readable `error`, and the failure is logged as an error.
// A failed result never carries partial output. Keys, passwords and plaintext are never logged.
//
// A note on AES-256-CBC with PKCS#7 padding: the padding check is the only thing that notices a
// wrong key, and about one wrong key in 256 still yields valid-looking padding. Callers that must
// know the plaintext is right (the save loader) check the decrypted content as well.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

struct CryptoResult {
    bool ok = false;
    Bytes bytes;        // the output when ok, empty otherwise
    std::string error;  // why it failed, empty when ok

    explicit operator bool() const { return ok; }
    // The output as a string of the same bytes (for text plaintext).
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }

    static CryptoResult Success(Bytes bytes);
    // Logs `error` and returns a failed result.
    static CryptoResult Failure(std::string error);
};

// Conversions between text and bytes (no encoding applied: the bytes are the string's bytes).
Bytes ToBytes(std::string_view text);
std::string ToString(ByteSpan bytes);
// Lowercase hexadecimal.
std::string ToHex(ByteSpan bytes);

// --- SHA-256 (always succeeds) ---
constexpr size_t kSha256Size = 32;
Bytes Sha256(ByteSpan data);
Bytes Sha256(std::string_view data);

// --- PBKDF2 with HMAC-SHA-1 ---
// Derives `length` bytes; `iterations` and `length` must be at least 1.
CryptoResult Pbkdf2HmacSha1(ByteSpan password, ByteSpan salt, int iterations, size_t length);
CryptoResult Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations, size_t length);

// --- AES-256 in CBC mode ---
constexpr size_t kAes256KeySize = 32;
constexpr size_t kAesBlockSize = 16;

enum class AesPadding {
    Pkcs7,  // the normal mode: any plaintext length, padding checked on decryption
    None,   // data must be a whole number of blocks; nothing is added or checked
};

// The key must be 32 bytes and the IV 16 bytes.
CryptoResult Aes256CbcEncrypt(ByteSpan plaintext, ByteSpan key, ByteSpan iv,
                              AesPadding padding = AesPadding::Pkcs7);
CryptoResult Aes256CbcEncrypt(std::string_view plaintext, ByteSpan key, ByteSpan iv,
                              AesPadding padding = AesPadding::Pkcs7);
// Fails on a ciphertext that is empty or not whole blocks (truncated), and with PKCS#7 on bad
// padding (which is what a wrong key or IV almost always gives). Use CryptoResult::text() for text.
CryptoResult Aes256CbcDecrypt(ByteSpan ciphertext, ByteSpan key, ByteSpan iv,
                              AesPadding padding = AesPadding::Pkcs7);

// --- base64, standard alphabet (RFC 4648 section 4) with '=' padding ---
std::string Base64Encode(ByteSpan data);
std::string Base64Encode(std::string_view data);
// Strict: the length must be a multiple of 4, only alphabet characters, '=' only as the final one
// or two characters, no whitespace, and unused bits of the last character zero (as every standard
// encoder writes them). Anything else is an error.
CryptoResult Base64Decode(std::string_view text);

}  // namespace engine
