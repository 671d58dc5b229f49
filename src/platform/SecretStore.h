#pragma once

#include <QString>

#include <optional>

/**
 * Keeps credentials out of the clear in every file the program writes for itself. A protected value is
 * "enc1:" followed by the Base64 of a fresh nonce and the authenticated ciphertext (libsodium's secretbox), so it
 * holds no "<", "&", blank or line end and can stand inside a settings element. The key lives in the per-user
 * config folder, in a file of mode 0600 made on first use; it never travels with a project. A value that cannot
 * be decrypted (another user's key, a damaged text) is kept by the callers as it stands.
 */
class SecretStore {
public:
    // The protected form of plain; the empty text stays empty. When no key can be had (the config folder cannot
    // be written), the result is empty: the caller must not store the value in the clear instead.
    static QString protect(const QString& plain);
    // The plain text of a protected value; no value when stored is not protected, is damaged or was altered, or
    // when the key is missing or differs. Never makes a key.
    static std::optional<QString> unprotect(const QString& stored);
    // True when stored has the protected form's prefix.
    static bool isProtected(const QString& stored);

    // A keyed digest of data, as 64 hex digits: made with a key derived from the store's key for purpose (up to
    // eight characters), so that one who reads it cannot test guesses of data without the key, and digests of one
    // purpose say nothing of another's. Makes the key on first use; empty when no key can be had.
    static QString keyedDigest(const char* purpose, const QByteArray& data);

    // The key file in force: "secret.key" in the config folder unless another was set.
    static QString keyFile();
    // Uses another key file (tests, tools); the empty text goes back to the default.
    static void setKeyFile(const QString& path);
};
