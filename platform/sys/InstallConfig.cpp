/*
 * Turns the settings file into a map of trimmed keys and values, and the map back into a file.
 * load() stops at the first line it cannot split, so a damaged file never gives a partly filled
 * configuration. save() writes only the map, so the comments and line order of a loaded file are
 * not kept. Defaults are not put into the map by load(), which lets contains() tell a missing
 * setting from a stored one.
 */
#include "platform/sys/InstallConfig.h"

#include "platform/sys/PrivateFiles.h"
#include "platform/sys/SaveFile.h"
#include "platform/sys/SystemCause.h"

#include <cerrno>
#include <QFile>
#include <QTextStream>
#include <unistd.h>

namespace sys {

QString InstallConfig::path(const QString& folder) { return folder + QLatin1Char('/') + QLatin1String(FileName); }

InstallConfig InstallConfig::load(const QString& folder) {
    const QString file = path(folder);
    // The file is opened as the program's own files are: a regular file of the user's, no link
    // followed, nothing waited on, read up to a bound.
    QString cause;
    // The two tests after this call rely on the errno it leaves, so nothing that may change errno
    // can go between them.
    const int fd = openOwnFileForReading(file, &cause);
    if (fd < 0 && errno == ENOENT)
        throw ConfigError(QStringLiteral("Ayar dosyası '%1' bulunamadı.").arg(file));
    if (fd < 0)
        throw ConfigError(QStringLiteral("Ayar dosyası '%1' okunamadı: %2.").arg(file, cause));
    QFile f;
    // Once this succeeds, `f` owns the descriptor and closes it, also when an exception leaves the
    // function; until then it has to be closed by hand.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw ConfigError(
            QStringLiteral("Ayar dosyası '%1' okunamadı: %2.").arg(file, causeText(f.errorString())));
    }
    // One byte more than the limit is asked for, so that 65536 bytes pass and a longer file shows
    // itself at 65537 without being read to its end.
    const QByteArray text = f.read(MaxFileBytes + 1);
    if (f.error() != QFileDevice::NoError)
        throw ConfigError(
            QStringLiteral("Ayar dosyası '%1' okunamadı: %2.").arg(file, causeText(f.errorString())));
    if (text.size() > MaxFileBytes)
        throw ConfigError(
            QStringLiteral("Ayar dosyası '%1' okunamadı: dosya çok büyük (en çok %2 KB olabilir).")
                .arg(file)
                .arg(MaxFileBytes / 1024));
    InstallConfig config;
    config.file_ = file;
    int lineNo = 0;
    for (const QByteArray& raw : text.split('\n')) {
        ++lineNo;
        // Trimming also takes off the carriage return of a file with Windows line ends.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The position is -1 for a line without "=" and 0 for one that has no key before it; both
        // are refused.
        if (eq <= 0)
            throw ConfigError(
                QStringLiteral("Ayar dosyası '%1' bozuk: %2. satır okunamıyor.").arg(file).arg(lineNo));
        // Only the first "=" splits the line, so "a = b=c" gives the value "b=c". When a key is
        // repeated, the last line wins.
        config.values_.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return config;
}

QString InstallConfig::required(const QString& key) const {
    // A missing key and a key with no text both come back empty here; contains() only chooses the
    // word for the message.
    const QString v = value(key);
    if (v.isEmpty())
        throw ConfigError(
            QStringLiteral("Ayar dosyası '%1' eksik: '%2' ayarı %3.")
                .arg(file_, key, contains(key) ? QStringLiteral("boş") : QStringLiteral("yok")));
    return v;
}

namespace {

struct Default {
    const char* key;
    const char* value;
};

// The order of the rows is the order defaultKeys() returns.
constexpr Default Defaults[] = {
    {InstallConfig::IdentityLookupAddress, "https://tckimlik.nvi.gov.tr/Modul/TcKimlikNoDogrula"},
    {InstallConfig::SupplierCompany, "Tarvolin Yazılım ve Bilişim Hizmetleri"},
    {InstallConfig::SupplierWebAddress, "https://www.tarvolin.com.tr"},
    {InstallConfig::SupplierReferencesAddress, "https://www.tarvolin.com.tr/referanslar"},
    {InstallConfig::SupplierProductsAddress, "https://www.tarvolin.com.tr/yazilimlar"},
    {InstallConfig::SupplierMailAddress, "destek@tarvolin.com.tr"},
    {InstallConfig::SupplierMobilePhone, ""},
    {InstallConfig::SupplierRightsNotice, "© Tarvolin Yazılım. Tüm hakları saklıdır."},
    {InstallConfig::SupportProgram, "Tarvolin Destek"},
};

} // namespace

QString InstallConfig::defaultValue(const QString& key) {
    for (const Default& d : Defaults) {
        // The values hold letters outside ASCII, so they are decoded as UTF-8; the keys are plain
        // ASCII.
        if (key == QLatin1String(d.key))
            return QString::fromUtf8(d.value);
    }
    return {};
}

QStringList InstallConfig::defaultKeys() {
    QStringList keys;
    for (const Default& d : Defaults)
        keys.append(QString::fromLatin1(d.key));
    return keys;
}

QString InstallConfig::value(const QString& key, const QString& fallback) const { return values_.value(key, fallback); }

void InstallConfig::setValue(const QString& key, const QString& value) {
    // A line break would split the entry in two when the file is read again, and "=" in the key
    // would move the point of the split. "=" in the value does no harm. The test comes before the
    // insert, so a refused call leaves the map as it was.
    if (key.contains(QLatin1Char('=')) || key.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\n')))
        throw ConfigError(
            QStringLiteral(
                "'%1' ayarı saklanamaz: adında \"=\" ya da satır sonu, değerinde satır sonu olamaz.")
                .arg(key));
    values_.insert(key, value);
}

void InstallConfig::save(const QString& folder) const {
    const QString file = path(folder);
    // Private from its first byte: the database password is the user's alone.
    SaveFile f(file, WholeFiles::Modes::Private);
    QByteArray text = "# Tarvolin Senet Takip installation settings. Keep this file private.\n";
    // The map runs in key order, so the same settings give the same text whatever order they were
    // set in.
    for (auto it = values_.cbegin(); it != values_.cend(); ++it)
        text += it.key().toUtf8() + " = " + it.value().toUtf8() + '\n';
    if (!f.write(text) || !f.commit())
        throw ConfigError(QStringLiteral("Ayar dosyası '%1' yazılamadı: %2.").arg(file, f.cause()));
}

} // namespace sys
