/*
 * Hands addresses, files and programs to the desktop, and lists the folders that browsing can
 * start from. The functions that open or start something check their input first, and turn both a
 * failed check and a refused launch into a LaunchError with a Turkish sentence, so returning
 * normally means that the request was accepted. The folder list puts the home folder first and
 * then filters the mounted volumes by type, path and what is already listed.
 */
#include "platform/sys/Desktop.h"

#include "platform/sys/ProgramFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QUrl>

namespace sys {

bool isWebAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // Text without a scheme, such as a bare host name, parses as a relative path and so has no
    // host; it is refused here.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool isMailAddress(const QString& address) {
    static const QRegularExpression plain(QStringLiteral(
        R"(^[^@\s?&#%<>",;:/\\\x00-\x1f\x7f]+@[^@\s?&#%<>",;:/\\\x00-\x1f\x7f]+\.[^@\s?&#%<>",;:/\\\x00-\x1f\x7f]+$)"));
    return plain.match(address).hasMatch();
}

void openWebAddress(const QString& address) {
    if (!isWebAddress(address))
        throw LaunchError(
            QStringLiteral("'%1' bir web adresi değil (http ya da https ile başlamıyor).").arg(address));
    // Trimmed and parsed strictly just as in isWebAddress(), so that what is opened is what was
    // checked.
    if (!QDesktopServices::openUrl(QUrl(address.trimmed(), QUrl::StrictMode)))
        throw LaunchError(QStringLiteral("'%1' web adresini açacak bir program bulunamadı.").arg(address));
}

void openMailTo(const QString& address) {
    if (!isMailAddress(address))
        throw LaunchError(QStringLiteral("'%1' bir e-posta adresi değil.").arg(address));
    // Built from its parts, so the address can only become the path; "?" and "&", which would
    // begin further mail fields, were refused above.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    if (!QDesktopServices::openUrl(url))
        throw LaunchError(
            QStringLiteral("'%1' adresine ileti yazacak bir e-posta programı bulunamadı.").arg(address));
}

void openLocalPath(const QString& path) {
    if (!QFileInfo::exists(path))
        throw LaunchError(QStringLiteral("'%1' bulunamadı.").arg(path));
    // A file URL needs an absolute path, so a relative one is resolved against the current folder
    // first.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
        throw LaunchError(QStringLiteral("'%1' dosyasını açacak bir program bulunamadı.").arg(path));
}

void startProgramInProgramFolder(const QString& fileName, const QStringList& arguments) {
    // Without separators, "." or "..", the joined path below can only name a direct entry of the
    // program folder.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        throw LaunchError(QStringLiteral("'%1' program klasöründeki bir dosya değil.").arg(fileName));
    const QString path = programFolder() + QLatin1Char('/') + fileName;
    const QFileInfo info(path);
    if (!info.exists())
        throw LaunchError(QStringLiteral("'%1' programı program klasöründe yok.").arg(path));
    if (!info.isFile() || !info.isExecutable())
        throw LaunchError(QStringLiteral("'%1' çalıştırılabilir bir program değil.").arg(path));
    // The full path keeps the search path out of it, and the arguments go as a list, with no shell
    // to split them. The program starts with the program folder as its working folder.
    if (!QProcess::startDetached(path, arguments, programFolder()))
        throw LaunchError(QStringLiteral("'%1' programı başlamadı.").arg(path));
}

QList<Place> places() {
    QList<Place> out;
    const QString home = QDir::homePath();
    out.append({QStringLiteral("Ev klasörü (%1)").arg(home), home, isPlaceReady(home)});
    // Tested by path because the type does not always tell: an EFI partition has the same kind of
    // file system as many USB sticks.
    static const QStringList pseudo = {QStringLiteral("/proc"), QStringLiteral("/sys"),
                                       QStringLiteral("/dev"), QStringLiteral("/snap"),
                                       QStringLiteral("/boot/efi")};
    static const QStringList pseudoTypes = {QStringLiteral("tmpfs"),    QStringLiteral("devtmpfs"),
                                            QStringLiteral("squashfs"), QStringLiteral("overlay"),
                                            QStringLiteral("proc"),     QStringLiteral("sysfs"),
                                            QStringLiteral("devpts"),   QStringLiteral("cgroup2")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        bool skip = pseudoTypes.contains(QString::fromLatin1(volume.fileSystemType()));
        // The added slash keeps the match to whole folder names: "/snap/x" is skipped,
        // "/snapshots" is not.
        for (const QString& p : pseudo)
            skip = skip || root == p || root.startsWith(p + QLatin1Char('/'));
        bool seen = false;
        for (const Place& place : std::as_const(out))
            seen = seen || place.path == root;
        if (skip || seen)
            continue;
        // A volume without a name of its own reports its root path, which would otherwise be
        // listed twice, as "/ (/)".
        const QString name = volume.displayName() == root || volume.displayName().isEmpty()
                                 ? root
                                 : QStringLiteral("%1 (%2)").arg(volume.displayName(), root);
        out.append({name, root, volume.isValid() && volume.isReady()});
    }
    return out;
}

// The volume is the one that holds the path, which need not be its root. The path itself must also
// be a readable folder, so a file or a missing path gives false.
bool isPlaceReady(const QString& path) {
    const QStorageInfo volume(path);
    return volume.isValid() && volume.isReady() && QFileInfo(path).isDir() && QFileInfo(path).isReadable();
}

} // namespace sys
