#pragma once
// Login passwords are kept only as salted, deliberately slow hashes (Argon2id).

#include <QString>

namespace sys {

// The hash to store for a password; a different text each call (random salt).
QString hashLoginPassword(const QString& password);
// Whether `password` is the one `storedHash` was made from. False for anything that is not a hash
// of ours, so a password stored in clear never matches.
bool verifyLoginPassword(const QString& password, const QString& storedHash);
// The check of a login whose user name has no account: the same work as verifyLoginPassword against
// a hash of the same strength (a fixed one that no password is known for), so that the time of an
// attempt does not tell whether a name exists. Always false.
bool verifyLoginPasswordWithoutAccount(const QString& password);

// A user name as the accounts keep it and as a login looks it up: the typed text without the blanks
// around it, so that "  ali " is the account "ali" wherever it is typed. (Names compare without
// regard to case, by the Turkish rules, in the database.)
inline QString loginUserName(const QString& typed) {
    return typed.trimmed();
}

} // namespace sys
