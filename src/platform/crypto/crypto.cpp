/*
 * Hashes, derives keys, encrypts and decrypts through OpenSSL, and converts to and from base64.
 * Both cipher directions run through RunCipher, which checks sizes before OpenSSL sees a pointer,
 * and the text overloads view their characters as bytes and forward to the byte versions. Failures
 * that return a CryptoResult pass through CryptoResult::Failure, which logs them; those raised
 * inside OpenSSL clear its error queue first. Base64 encoding uses OpenSSL, while decoding is done
 * here with a lookup table so that it can be strict. No call depends on an earlier one.
 */
#include "platform/crypto/crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <array>
#include <climits>
#include <memory>

#include "platform/core/log.h"

namespace engine {
namespace {

// OpenSSL keeps a per-thread error queue; a failure we report ourselves must not leave stale entries
// behind for the next caller on this thread to trip over.
CryptoResult OpenSslFailure(std::string error) {
    ERR_clear_error();
    return CryptoResult::Failure(std::move(error));
}

// Lets unique_ptr free the context on every return path of RunCipher, including the early
// failures.
struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// Borrows the characters without copying, so the span is valid only while the text behind it
// lives.
ByteSpan AsBytes(std::string_view text) {
    return ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Input lengths go to OpenSSL as int; leave room for one padding block on top.
constexpr size_t kMaxCipherInput = static_cast<size_t>(INT_MAX) - 2 * kAesBlockSize;

// Checks the arguments first, then does set-up, update and final in the order OpenSSL requires.
CryptoResult RunCipher(bool encrypt, ByteSpan input, ByteSpan key, ByteSpan iv, AesPadding padding) {
    const char* what = encrypt ? "AES-256-CBC encryption" : "AES-256-CBC decryption";
    // EVP_CipherInit_ex takes bare pointers and reads 32 key bytes and 16 IV bytes whatever the
    // spans hold, so both sizes must be checked before it.
    if (key.size() != kAes256KeySize)
        return CryptoResult::Failure(std::string(what) + " failed: the key must be 32 bytes, got " +
                                     std::to_string(key.size()));
    if (iv.size() != kAesBlockSize)
        return CryptoResult::Failure(std::string(what) + " failed: the IV must be 16 bytes, got " +
                                     std::to_string(iv.size()));
    // Must come before the cast to int in the update call, which would otherwise turn a huge size
    // into a wrong or negative length.
    if (input.size() > kMaxCipherInput)
        return CryptoResult::Failure(std::string(what) + " failed: input too large");
    // Padded ciphertext has at least one block, so empty input is refused with Pkcs7 but passes
    // with None. A 47-byte ciphertext leaves 15 over and is refused in either mode.
    const bool wholeBlocks = input.size() % kAesBlockSize == 0;
    if (!encrypt && (!wholeBlocks || (padding == AesPadding::Pkcs7 && input.empty())))
        return CryptoResult::Failure(std::string(what) + " failed: the ciphertext is " +
                                     std::to_string(input.size()) +
                                     " bytes, not a whole number of blocks (truncated or damaged)");
    // OpenSSL would report a partial block only in the final step, where the message blames the
    // key or the data.
    if (encrypt && padding == AesPadding::None && !wholeBlocks)
        return CryptoResult::Failure(std::string(what) +
                                     " failed: without padding the plaintext must be whole 16-byte blocks");

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return OpenSslFailure(std::string(what) + " failed: out of memory");
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        return OpenSslFailure(std::string(what) + " failed: cipher set-up");
    // OpenSSL pads by default, so None has to switch it off before any data goes in.
    EVP_CIPHER_CTX_set_padding(ctx.get(), padding == AesPadding::Pkcs7 ? 1 : 0);

    // PKCS#7 adds 1 to 16 bytes on encryption, so one extra block is enough; the surplus is cut
    // off at the end.
    Bytes out(input.size() + kAesBlockSize);
    int written = 0;
    // Writes the blocks that are complete and holds the rest for the final step. Encrypting 40
    // padded bytes gives 32 here and 16 in the tail, 48 in all.
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        return OpenSslFailure(std::string(what) + " failed");
    int tail = 0;
    // By now `out` may hold decrypted blocks; returning a failure drops them, so no partial
    // plaintext reaches the caller.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
        // Only decryption with padding can fail here: the last block's padding did not check out.
        return OpenSslFailure(std::string(what) + " failed: bad padding (wrong key or damaged data)");
    }
    out.resize(static_cast<size_t>(written) + static_cast<size_t>(tail));
    return CryptoResult::Success(std::move(out));
}

// A character's position is its six-bit value, so the order must not change.
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Entries outside the alphabet stay -1. That includes '=', which is how misplaced padding gets
// caught.
constexpr std::array<int8_t, 256> MakeBase64Table() {
    std::array<int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (size_t i = 0; i < kBase64Alphabet.size(); ++i)
        table[static_cast<uint8_t>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr std::array<int8_t, 256> kBase64Table = MakeBase64Table();

}  // namespace

CryptoResult CryptoResult::Success(Bytes bytes) {
    return CryptoResult{true, std::move(bytes), {}};
}

// Logs before `error` is moved into the result. Whatever a caller puts in the text ends up in the
// log, so it must not contain keys, passwords or plaintext.
CryptoResult CryptoResult::Failure(std::string error) {
    Log::Error("Crypto: " + error);
    return CryptoResult{false, {}, std::move(error)};
}

Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

std::string ToString(ByteSpan bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Writes the high four bits first, and always two digits, so 0x0a becomes "0a".
std::string ToHex(ByteSpan bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0x0f]);
    }
    return hex;
}

// An empty return means failure, since a real digest has 32 bytes even for empty input.
Bytes Sha256(ByteSpan data) {
    Bytes digest(kSha256Size);
    unsigned int size = 0;
    // EVP_Digest fails only when OpenSSL cannot allocate; log it and hand back no digest.
    if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
        size != kSha256Size) {
        ERR_clear_error();
        Log::Error("Crypto: SHA-256 failed inside OpenSSL");
        return {};
    }
    return digest;
}

Bytes Sha256(std::string_view data) {
    return Sha256(AsBytes(data));
}

CryptoResult Pbkdf2HmacSha1(ByteSpan password, ByteSpan salt, int iterations, size_t length) {
    if (iterations < 1) return CryptoResult::Failure("PBKDF2 failed: iterations must be at least 1");
    if (length < 1) return CryptoResult::Failure("PBKDF2 failed: output length must be at least 1");
    // All three sizes are cast to int below, so they are bounded before that and before `out` is
    // allocated.
    if (password.size() > INT_MAX || salt.size() > INT_MAX || length > INT_MAX)
        return CryptoResult::Failure("PBKDF2 failed: input or output too large");
    Bytes out(length);
    // OpenSSL wants a char pointer; an empty password still needs a valid one.
    static const char kEmpty = 0;
    const char* pass = password.empty() ? &kEmpty : reinterpret_cast<const char*>(password.data());
    static const uint8_t kEmptySalt = 0;
    const uint8_t* saltData = salt.empty() ? &kEmptySalt : salt.data();
    if (PKCS5_PBKDF2_HMAC(pass, static_cast<int>(password.size()), saltData, static_cast<int>(salt.size()),
                          iterations, EVP_sha1(), static_cast<int>(length), out.data()) != 1)
        return OpenSslFailure("PBKDF2 failed inside OpenSSL");
    return CryptoResult::Success(std::move(out));
}

CryptoResult Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations, size_t length) {
    return Pbkdf2HmacSha1(AsBytes(password), AsBytes(salt), iterations, length);
}

CryptoResult Aes256CbcEncrypt(ByteSpan plaintext, ByteSpan key, ByteSpan iv, AesPadding padding) {
    return RunCipher(true, plaintext, key, iv, padding);
}

CryptoResult Aes256CbcEncrypt(std::string_view plaintext, ByteSpan key, ByteSpan iv, AesPadding padding) {
    return RunCipher(true, AsBytes(plaintext), key, iv, padding);
}

CryptoResult Aes256CbcDecrypt(ByteSpan ciphertext, ByteSpan key, ByteSpan iv, AesPadding padding) {
    return RunCipher(false, ciphertext, key, iv, padding);
}

std::string Base64Encode(ByteSpan data) {
    std::string out;
    // Each group of up to 3 bytes becomes 4 characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((data.size() + 2) / 3 * 4);
    // EVP_EncodeBlock takes an int length, so feed it in chunks that are whole 3-byte groups.
    constexpr size_t kChunk = 3 * (1 << 20);
    // The extra character is for the NUL that EVP_EncodeBlock writes after its output; `written`
    // does not count it.
    std::string buffer(kChunk / 3 * 4 + 1, '\0');
    // Only the last chunk can end in a partial group, so '=' appears nowhere but at the very end.
    for (size_t pos = 0; pos < data.size(); pos += kChunk) {
        const size_t n = std::min(kChunk, data.size() - pos);
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(buffer.data()),
                                            data.data() + pos, static_cast<int>(n));
        out.append(buffer.data(), static_cast<size_t>(written));
    }
    return out;
}

std::string Base64Encode(std::string_view data) {
    return Base64Encode(AsBytes(data));
}

CryptoResult Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return CryptoResult::Failure("base64 decoding failed: length " + std::to_string(text.size()) +
                                     " is not a multiple of 4");
    size_t padding = 0;
    // Counts two at most. In "Z===" the third '=' stays among the data characters and is refused
    // there.
    if (!text.empty() && text.back() == '=')
        padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;

    Bytes out;
    out.reserve(text.size() / 4 * 3);
    const size_t dataChars = text.size() - padding;
    // Holds the bits not yet written out in its low `bits` bits; older ones are shifted off the
    // top harmlessly.
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < dataChars; ++i) {
        const int8_t v = kBase64Table[static_cast<uint8_t>(text[i])];
        if (v < 0)
            return CryptoResult::Failure("base64 decoding failed: invalid character at position " +
                                         std::to_string(i));
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        // For "Zg==", Z is 25 and g is 32, so acc is 1632 with 12 bits. The top 8 give 102, the
        // letter f, and the 4 left over are zero. "Zh==" would leave 1 there and be refused.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
        }
    }
    // With one '=' 2 bits are left over, with two '=' 4 bits; a standard encoder writes them as zero.
    if (bits > 0 && (acc & ((1u << bits) - 1)) != 0)
        return CryptoResult::Failure("base64 decoding failed: non-zero bits before the padding");
    return CryptoResult::Success(std::move(out));
}

}  // namespace engine
