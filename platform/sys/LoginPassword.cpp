/*
 * Makes and checks login hashes with libsodium, on the UTF-8 bytes of the password in both
 * directions. The hash text carries its own salt and cost settings, so a check needs only that
 * text and the password. Both working functions call initSodium() first.
 */
#include "platform/sys/LoginPassword.h"

#include <sodium.h>
#include <stdexcept>

namespace sys {
namespace {
void initSodium() {
    // The result of the first call is kept. sodium_init() gives 1 when the library was ready
    // already, so only a negative value is a failure.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("Şifreleme kitaplığı başlatılamadı.");
}

// A hash made like hashLoginPassword's (same algorithm, memory and passes) of 32 random bytes that were
// then thrown away.
constexpr const char* HashWithoutPassword =
    "$argon2id$v=19$m=65536,t=2,p=1$ddUqZEPq9RMBl0uZm+rq2g$YqHC6gBDrjY/2g3TKmj4axxB3SCACG+T44DV9jFAqLc";
} // namespace

QString hashLoginPassword(const QString& password) {
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Parola özeti için bellek yetmedi.");
    return QString::fromLatin1(out);
}

bool verifyLoginPassword(const QString& password, const QString& storedHash) {
    initSodium();
    const QByteArray hash = storedHash.toLatin1();
    // A hash and its closing zero fit in crypto_pwhash_STRBYTES, so a longer text cannot be one.
    if (!hash.startsWith("$argon2") || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

bool verifyLoginPasswordWithoutAccount(const QString& password) {
    // The result plays no part; the call is there for the time it takes.
    verifyLoginPassword(password, QString::fromLatin1(HashWithoutPassword));
    return false;
}

} // namespace sys
