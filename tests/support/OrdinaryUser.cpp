/*
 * Lets tests act as an unprivileged account when they run as root, and as their own account
 * otherwise. Work runs in a forked child that gives up root and sends its result back through a
 * pipe. OrdinaryProgram uses such a child to learn which files the account cannot open, places
 * those in a temporary folder and records the changed environment variables, which environment()
 * and prepare() apply later. Files must be given to the account while the process is still root,
 * since a process that has become the account cannot go back.
 */
#include "tests/support/OrdinaryUser.h"

#include "platform/sys/FileNames.h"

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {
namespace {

// Used both as user and as group ID, for the files as well as for the process.
constexpr uid_t OrdinaryId = 65534;

// Called by nftw for each entry. A non-zero result stops the walk and becomes nftw's own result;
// lchown changes a link itself and not what it points to.
int giveEntry(const char* path, const struct stat*, int, FTW*) {
    return ::lchown(path, OrdinaryId, OrdinaryId) == 0 ? 0 : 1;
}

} // namespace

bool giveToOrdinaryUser(const QStringList& paths) {
    if (::geteuid() != 0)
        return true;
    // The walk stands before "&& given", so a failure in one path does not keep the later ones
    // from being handed over. FTW_PHYS keeps the walk from following links out of the tree.
    bool given = true;
    for (const QString& path : paths)
        given = ::nftw(sys::encodeName(path).constData(), giveEntry, 16, FTW_PHYS) == 0 && given;
    return given;
}

// The limit is set whether or not the process is root, and it stays in force when the change of
// account then fails.
bool becomeOrdinaryUser(rlim_t openFiles) {
    if (openFiles) {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
            return false;
        // Only the soft limit changes. A value above the hard limit makes setrlimit fail.
        limit.rlim_cur = openFiles;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return false;
    }
    // The order matters: setuid comes last, because without root the process may no longer change
    // its groups. Called as root, it replaces the real, effective and saved IDs together.
    return ::geteuid() != 0 ||
           (::setgroups(0, nullptr) == 0 && ::setgid(OrdinaryId) == 0 && ::setuid(OrdinaryId) == 0);
}

// The child exits with 0 after sending everything, 3 when it could not become the account and 4
// when the pipe failed. What arrived before a failure is still returned, so a caller that needs
// the whole result has to look at `ended`.
QByteArray inOrdinaryChild(const std::function<QByteArray()>& work, const std::function<void()>& asRoot,
                           unsigned seconds, bool* ended) {
    int channel[2];
    if (::pipe(channel) != 0) {
        if (ended)
            *ended = false;
        return {};
    }
    const pid_t child = ::fork();
    // The child leaves only through _exit, so the exit handlers and buffered output inherited from
    // the test program do not run a second time.
    if (child == 0) {
        ::close(channel[0]);
        // The alarm is set after the change of account, so the time spent here does not count
        // against `seconds`.
        if (asRoot && ::geteuid() == 0)
            asRoot();
        if (!becomeOrdinaryUser())
            ::_exit(3);
        ::alarm(seconds);
        const QByteArray out = work();
        // A write may take fewer bytes than it was offered, so the loop goes on from where the
        // last one stopped.
        for (qsizetype at = 0; at < out.size();) {
            const ssize_t n = ::write(channel[1], out.constData() + at, static_cast<size_t>(out.size() - at));
            if (n <= 0)
                ::_exit(4);
            at += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    // The pipe is read to its end before the child is waited for. The other way round, a result
    // larger than the pipe's buffer would block the child in write and the parent in waitpid.
    QByteArray in;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        in.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    // After a failed fork `child` is -1: the read above ends at once, nothing is waited for and
    // `ended` becomes false.
    const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
    if (ended)
        *ended = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return in;
}

namespace {

// The sanitizers' options that name files of the build.
constexpr const char* SanitizerOptions[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"};

// The libraries of the build that `program` loads, by the name it asks for, where the loader finds
// them; those of the system are left out (the account reads them anywhere).
QList<QPair<QString, QString>> librariesOf(const QString& program) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    ldd.waitForFinished(60000);
    // A line "libx.so.1 => /build/libx.so.1 (0x...)" gives the name asked for and the path found.
    // Lines without an absolute path after the arrow are passed over.
    static const QRegularExpression Line(QStringLiteral("^\\s*(\\S+) => (/\\S+) \\(0x"));
    QList<QPair<QString, QString>> libraries;
    for (const QString& line : QString::fromLocal8Bit(ldd.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch m = Line.match(line); m.hasMatch())
            libraries.append({m.captured(1), m.captured(2)});
    return libraries;
}

// Which of `paths` the ordinary account cannot read, asked of the account itself.
QStringList unreadable(const QStringList& paths) {
    // Opening each file for real also tests the folders on the way to it, which the file's own
    // mode would not show. The child reports indexes instead of paths, so a line break in a path
    // does no harm.
    const QByteArray said = inOrdinaryChild([&] {
        QByteArray out;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const int fd = ::open(QFile::encodeName(paths[i]).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                out += QByteArray::number(i) + '\n';
            else
                ::close(fd);
        }
        return out;
    });
    // "0\n2\n" names the first and the third path; the empty piece after the last line break is
    // skipped.
    QStringList found;
    for (const QByteArray& index : said.split('\n'))
        if (!index.isEmpty())
            found << paths.value(index.toInt());
    return found;
}

// Puts the file `from` at `to`: a second name for it where the disk allows, a copy otherwise.
bool place(const QString& from, const QString& to) {
    // A hard link cannot cross file systems; the copy then takes over.
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ||
           QFile::copy(from, to);
}

} // namespace

OrdinaryProgram::OrdinaryProgram(const QString& program)
    : folder_(QDir::tempPath() + QStringLiteral("/ordinary-program-XXXXXX")), // no blank: the
                                                                              // sanitizers' options
      path_(program) {
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    if (::geteuid() != 0)
        return;
    // What the program needs of the build: itself, its libraries, the suppression files.
    const QList<QPair<QString, QString>> libraries = librariesOf(program);
    QStringList needed{program};
    for (const auto& [name, path] : libraries)
        needed << path;
    // Options are separated by colons, so "suppressions=/a/b.supp:verbosity=1" yields "/a/b.supp".
    static const QRegularExpression Suppressions(QStringLiteral("suppressions=([^:]+)"));
    for (const char* variable : SanitizerOptions)
        if (const QRegularExpressionMatch m = Suppressions.match(own.value(QLatin1String(variable)));
            m.hasMatch())
            needed << m.captured(1);
    // When the account can open everything, path_ and the environment stay as they were and the
    // folder remains unused.
    const QStringList unreached = unreadable(needed);
    if (unreached.isEmpty())
        return;
    const QString lib = folder_.path() + QStringLiteral("/lib");
    // QTemporaryDir makes its folder for the owner alone, and mkdir is subject to the umask, so
    // both are opened to others explicitly.
    if (!folder_.isValid() || !QDir().mkdir(lib) ||
        ::chmod(QFile::encodeName(folder_.path()).constData(), 0755) != 0 ||
        ::chmod(QFile::encodeName(lib).constData(), 0755) != 0) {
        why_ = QStringLiteral("no folder for the program's copy");
        return;
    }
    // A failure does not stop the remaining steps; why_ keeps the last one.
    auto put = [&](const QString& from, const QString& to) {
        if (!place(from, to))
            why_ = QStringLiteral("%1 could not be put at %2").arg(from, to);
    };
    if (unreached.contains(program)) {
        path_ = folder_.path() + QLatin1Char('/') + QFileInfo(program).fileName();
        put(program, path_);
    }
    // Each library is placed under the name the program asks for, which can differ from its file
    // name, because the loader searches the folder by that name.
    for (const auto& [name, path] : libraries)
        if (unreached.contains(path))
            put(path, lib + QLatin1Char('/') + name);
    changes_.insert(QStringLiteral("LD_LIBRARY_PATH"),
                    own.contains(QStringLiteral("LD_LIBRARY_PATH"))
                        ? lib + QLatin1Char(':') + own.value(QStringLiteral("LD_LIBRARY_PATH"))
                        : lib);
    // Each variable gets a copy named after itself, such as ASAN_OPTIONS.supp, so two different
    // suppression files cannot collide. Only the file name inside the value is replaced; the other
    // options stay.
    for (const char* variable : SanitizerOptions) {
        QString options = own.value(QLatin1String(variable));
        const QRegularExpressionMatch m = Suppressions.match(options);
        if (!m.hasMatch() || !unreached.contains(m.captured(1)))
            continue;
        const QString copy =
            folder_.path() + QLatin1Char('/') + QLatin1String(variable) + QStringLiteral(".supp");
        put(m.captured(1), copy);
        options.replace(m.capturedStart(1), m.capturedLength(1), copy);
        changes_.insert(QLatin1String(variable), options);
    }
}

QProcessEnvironment OrdinaryProgram::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Inserted last, so the recorded changes win over the current values of the same variables.
    environment.insert(changes_);
    return environment;
}

void OrdinaryProgram::prepare(QProcess& process) const {
    process.setProgram(path_);
    process.setProcessEnvironment(environment());
    process.setWorkingDirectory(QFileInfo(path_).absolutePath());
}

} // namespace testing_support
