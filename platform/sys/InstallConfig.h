#pragma once
// The installation's settings in "Tarvolin.conf" beside the program: the database password, the
// supplier's web and e-mail addresses and contact lines, the identity-number lookup page, the support
// program. One "key = value" line each; lines starting with "#" are comments. The file is private to
// its owner (mode 0600).
//
// Every setting but the database password has a default (defaultValue()), which the set-up program
// writes into a new file and which valueOrDefault() gives for a file that lacks the key.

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
    // The public identity-number lookup page ("Kimlik Sorgulama").
    static constexpr const char* IdentityLookupAddress = "IdentityLookupAddress";
    // The supplier: company line, home page, references and products pages, e-mail address for
    // requests and suggestions, mobile telephone number, rights notice.
    static constexpr const char* SupplierCompany = "SupplierCompany";
    static constexpr const char* SupplierWebAddress = "SupplierWebAddress";
    static constexpr const char* SupplierReferencesAddress = "SupplierReferencesAddress";
    static constexpr const char* SupplierProductsAddress = "SupplierProductsAddress";
    static constexpr const char* SupplierMailAddress = "SupplierMailAddress";
    static constexpr const char* SupplierMobilePhone = "SupplierMobilePhone";
    static constexpr const char* SupplierRightsNotice = "SupplierRightsNotice";
    // The remote-assistance program, a file of the program folder.
    static constexpr const char* SupportProgram = "SupportProgram";

    // The default of a setting (empty for the database password and unknown keys).
    static QString defaultValue(const QString& key);
    // The settings that have a default, in the order the set-up program writes them.
    static QStringList defaultKeys();

    // The largest settings file that is read.
    static constexpr qint64 MaxFileBytes = 64 * 1024;

    // Reads the settings file of `folder` as the program's own files are read: a regular file of
    // the user's, no symbolic link followed, nothing waited on (a FIFO, a device), at most
    // MaxFileBytes. Throws ConfigError naming the file and the cause when it is missing, is anything
    // else, or cannot be read; nothing at the path is changed.
    static InstallConfig load(const QString& folder);
    static QString path(const QString& folder);

    QString value(const QString& key, const QString& fallback = {}) const;
    // A setting without which the program cannot work (the database password): throws ConfigError
    // naming the file and the setting when the file lacks it or holds it empty.
    QString required(const QString& key) const;
    // The setting, or its default when the file does not hold it.
    QString valueOrDefault(const QString& key) const { return value(key, defaultValue(key)); }
    bool contains(const QString& key) const { return values_.contains(key); }
    void setValue(const QString& key, const QString& value);
    QStringList keys() const { return values_.keys(); }

    // Writes the file atomically with mode 0600; throws ConfigError when it cannot.
    void save(const QString& folder) const;

private:
    QString file_; // the file it was read from
    QMap<QString, QString> values_;
};

} // namespace sys
