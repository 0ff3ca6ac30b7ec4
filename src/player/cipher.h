#pragma once
// The save cipher: a text encrypted with a password into base64 text, and back.
//
// Key material is the SHA-256 digest of the UTF-8 password (none counts as the empty text); PBKDF2
// with HMAC-SHA-1, the salt of the edition settings ("cipherSalt", hexadecimal) and 1000 iterations
// derives 48 bytes: the AES-256 key, then the CBC vector. AES-256-CBC with PKCS#7 padding; the
// outer form is standard base64 with padding, with no header and no stored salt or vector.
//
// The derivation is the costly part, so it runs once per password and salt and is kept for the run.
#include <optional>
#include <string>

#include "platform/crypto/crypto.h"

class Cipher {
public:
    static constexpr int Iterations = 1000;

    // None for no text; otherwise the base64 cipher text.
    static std::optional<std::string> Encrypt(const std::optional<std::string>& plainText,
                                              const std::optional<std::string>& password);
    // None for no text, and none (with the failure logged) for text that is no base64, a wrong
    // password or a damaged cipher text; otherwise the plain text.
    static std::optional<std::string> Decrypt(const std::optional<std::string>& encryptedText,
                                              const std::optional<std::string>& password);
    // The same on bytes, with the key material (the password digest) given directly.
    static engine::CryptoResult Encrypt(engine::ByteSpan bytesToBeEncrypted, engine::ByteSpan passwordBytes);
    static engine::CryptoResult Decrypt(engine::ByteSpan bytesToBeDecrypted, engine::ByteSpan passwordBytes);

    // The salt of the edition settings; none (logged) when the setting is missing or unreadable,
    // and then every operation fails.
    static std::optional<engine::Bytes> Salt();
    // How many key derivations have run in this process (the benchmark and tests read it).
    static int derivations();
};
