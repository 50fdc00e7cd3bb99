#pragma once
// The installation's settings in "Tarvolin.conf" beside the program: the database password, the
// supplier's web and e-mail addresses, the support program. One "key = value" line each; lines
// starting with "#" are comments. The file is private to its owner (mode 0600).

#include <QMap>
#include <QString>

#include <stdexcept>

namespace sys {

class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class InstallConfig {
public:
    static constexpr const char* FileName = "Tarvolin.conf";
    static constexpr const char* DatabasePassword = "DatabasePassword";

    // Reads the settings file of `folder`; throws ConfigError naming the file when it is missing or
    // cannot be read.
    static InstallConfig load(const QString& folder);
    static QString path(const QString& folder);

    QString value(const QString& key, const QString& fallback = {}) const;
    void setValue(const QString& key, const QString& value);
    QStringList keys() const { return values_.keys(); }

    // Writes the file atomically with mode 0600; throws ConfigError when it cannot.
    void save(const QString& folder) const;

private:
    QMap<QString, QString> values_;
};

} // namespace sys
