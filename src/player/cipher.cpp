/*
 * Turns text into encrypted base64 and back in layers: the text overloads hash the password and
 * handle base64, the byte overloads run AES, and both directions get their key and vector from the
 * same derivation. Results of that derivation are kept in a process-wide map. A failure at any
 * layer is passed up as an empty optional or a failed CryptoResult, never as partial text.
 */
#include "player/cipher.h"

#include <map>
#include <mutex>

#include "foundation/edition_settings.h"
#include "platform/core/log.h"

namespace {

// One derivation result cut in two: 32 bytes of AES-256 key and one 16-byte block for CBC.
struct KeyAndVector {
    engine::Bytes key;
    engine::Bytes iv;
};

// Guards both the cache and derivationCount, which change together.
std::mutex cacheMutex;
std::map<engine::Bytes, KeyAndVector> cache;  // by key material + salt
int derivationCount = 0;

// Two digits make one byte, in either case: "5c" gives 5 * 16 + 12 = 92. An odd length or a
// foreign character gives none, while empty text gives an empty result, so the caller has to test
// for that itself.
std::optional<engine::Bytes> FromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    engine::Bytes out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return out;
}

// Looks up the key and vector for this key material and the current salt, deriving them on the
// first request. None when the salt is unusable or the derivation fails; a failure is not cached,
// so the next call tries again.
std::optional<KeyAndVector> Derive(engine::ByteSpan keyMaterial) {
    const std::optional<engine::Bytes> found = Cipher::Salt();
    if (!found) return std::nullopt;
    const engine::Bytes& salt = *found;
    engine::Bytes cacheKey(keyMaterial.begin(), keyMaterial.end());
    // The salt is part of the lookup key, so a changed edition setting cannot return a key derived
    // with the old one.
    cacheKey.insert(cacheKey.end(), salt.begin(), salt.end());
    // Held through the derivation as well, so two threads asking for the same password do not both
    // pay for it.
    std::lock_guard lock(cacheMutex);
    if (auto it = cache.find(cacheKey); it != cache.end()) return it->second;
    engine::CryptoResult derived = engine::Pbkdf2HmacSha1(keyMaterial, salt, Cipher::Iterations,
                                                          engine::kAes256KeySize + engine::kAesBlockSize);
    if (!derived) return std::nullopt;
    ++derivationCount;
    KeyAndVector kv;
    // The first 32 of the 48 bytes are the key and the remaining 16 the vector. Swapping or moving
    // this split would make existing saves unreadable.
    kv.key.assign(derived.bytes.begin(), derived.bytes.begin() + engine::kAes256KeySize);
    kv.iv.assign(derived.bytes.begin() + engine::kAes256KeySize, derived.bytes.end());
    cache.emplace(std::move(cacheKey), kv);
    // Returned by value, so the caller works on its own copy after the lock is released.
    return kv;
}

}  // namespace

std::optional<engine::Bytes> Cipher::Salt() {
    const std::string setting = EditionSettings::Current().Find("cipherSalt");
    // Odd length, a non-hexadecimal character and an empty value all end in the same logged error.
    if (auto bytes = FromHex(setting); bytes && !bytes->empty()) return *bytes;
    engine::Log::Error("Cipher: the edition setting cipherSalt is missing or no hexadecimal text");
    return std::nullopt;
}

int Cipher::derivations() {
    std::lock_guard lock(cacheMutex);
    return derivationCount;
}

engine::CryptoResult Cipher::Encrypt(engine::ByteSpan bytesToBeEncrypted, engine::ByteSpan passwordBytes) {
    auto kv = Derive(passwordBytes);
    if (!kv) return engine::CryptoResult::Failure("Cipher: the key could not be derived");
    return engine::Aes256CbcEncrypt(bytesToBeEncrypted, kv->key, kv->iv);
}

engine::CryptoResult Cipher::Decrypt(engine::ByteSpan bytesToBeDecrypted, engine::ByteSpan passwordBytes) {
    auto kv = Derive(passwordBytes);
    if (!kv) return engine::CryptoResult::Failure("Cipher: the key could not be derived");
    return engine::Aes256CbcDecrypt(bytesToBeDecrypted, kv->key, kv->iv);
}

std::optional<std::string> Cipher::Encrypt(const std::optional<std::string>& plainText,
                                           const std::optional<std::string>& password) {
    if (!plainText) return std::nullopt;
    // The digest gives key material of 32 bytes whatever the password's length.
    const engine::Bytes keyMaterial = engine::Sha256(password.value_or(std::string()));
    engine::CryptoResult result = Encrypt(engine::ToBytes(*plainText), keyMaterial);
    if (!result) return std::nullopt;
    return engine::Base64Encode(result.bytes);
}

std::optional<std::string> Cipher::Decrypt(const std::optional<std::string>& encryptedText,
                                           const std::optional<std::string>& password) {
    if (!encryptedText) return std::nullopt;
    // Decoded before the key is needed, so text that is not base64 fails without a derivation.
    engine::CryptoResult decoded = engine::Base64Decode(*encryptedText);
    if (!decoded) return std::nullopt;
    const engine::Bytes keyMaterial = engine::Sha256(password.value_or(std::string()));
    engine::CryptoResult plain = Decrypt(decoded.bytes, keyMaterial);
    if (!plain) return std::nullopt;
    return plain.text();
}
