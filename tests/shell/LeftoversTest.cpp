// What the program's killed work leaves beside the user's files (a copy's, a picture export's work
// folder) and how it goes, tried as the user meets it: real processes killed outright, the ordinary
// account with its usual limit of open files, and another program of the user's reading the leftover
// meanwhile, as a desktop file indexer, a backup tool or a virus scanner does.

#include "platform/report/Export.h"
#include "shell/Main.h"
#include "shell/MdlDosya.h"
#include "tests/shell/FileWorker.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/OrdinaryUser.h"

#include <csignal>
#include <ftw.h>
#include <map>
#include <QDir>
#include <QProcess>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using shell_test::waitFor;

// The workers and readers of these tests run as the ordinary account, under the usual limit of open
// files.
void ordinaryAccount() {
    if (!testing_support::becomeOrdinaryUser(testing_support::UsualOpenFiles))
        ::_exit(3);
}

void write(const QString& path, const QByteArray& content) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    ASSERT_EQ(f.write(content), content.size());
}

QByteArray bigContent() {
    QByteArray content(4 << 20, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 + i / 4096);
    return content;
}

// Every file under `root` (hidden ones and those deep down included) with its content, by its path
// from `root`; a folder counts as an entry without content.
std::map<QString, QByteArray> snapshot(const QString& root) {
    static std::map<QString, QByteArray>* entries;
    static qsizetype rootLength;
    std::map<QString, QByteArray> found;
    entries = &found;
    rootLength = QFile::encodeName(root).size() + 1;
    ::nftw(
        QFile::encodeName(root).constData(),
        [](const char* path, const struct stat*, int kind, FTW*) {
            const QByteArray name(path);
            if (name.size() < rootLength)
                return 0;
            QFile f(QFile::decodeName(path));
            (*entries)[QFile::decodeName(name.mid(rootLength))] =
                kind == FTW_F && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            return 0;
        },
        16, FTW_PHYS);
    return found;
}

class LeftoversTest : public shell_test::ShellTest {
protected:
    // The records of the program's temporaries live in the user's data folder: one of the test's own.
    QTemporaryDir userData;
    shell_test::ScopedEnv dataHome{"XDG_DATA_HOME", userData.path()};
    QTemporaryDir dir;

    QStringList records() const {
        return QDir(userData.filePath(QStringLiteral("tarvolin-senet-takip/unfinished")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

// A copy of a big tree (1 200 files, a folder 1 050 levels deep, then a big file) killed midway
// leaves its work folder. While another program of the user's reads that leftover's files over and
// over, the program starts up to its login window and a copy goes through: the lease that proves a
// file free, broken by the reader, never ends the program. Once the reader has stopped, the next
// start clears all of the leftover, as the ordinary account under the usual limit of 1 024 open
// files, and nothing else.
TEST_F(LeftoversTest, AReaderOfALeftoverNeverEndsTheProgramAndALeftoverOfAnySizeGoes) {
    const QString tree = dir.filePath(QStringLiteral("kaynak/agac"));
    for (int i = 0; i < 1200; ++i)
        write(tree + QStringLiteral("/dosyalar/d%1.txt").arg(i, 4, 10, QLatin1Char('0')),
              QByteArray::number(i));
    QString deep = tree + QStringLiteral("/derin");
    for (int level = 0; level < 1050; ++level)
        deep += QStringLiteral("/k");
    write(deep + QStringLiteral("/son.txt"), "en dipte");
    write(tree + QStringLiteral("/zz-buyuk.bin"), bigContent());
    write(dir.filePath(QStringLiteral("kaynak/kucuk.txt")), "küçük");
    const QString destination = dir.filePath(QStringLiteral("hedef"));
    write(destination + QStringLiteral("/.agac.0badf00d.part/agac/benim.txt"), "kullanıcının");
    const auto kept = snapshot(destination);
    ASSERT_TRUE(testing_support::giveToOrdinaryUser({dir.path(), userData.path(), folder.path()}));

    ASSERT_TRUE(shell_test::killFileWorkerMidway(512 << 10, {QStringLiteral("copy"), tree, destination},
                                                 ordinaryAccount));
    QStringList leftovers =
        QDir(destination).entryList({QStringLiteral(".agac.*.part")}, QDir::Dirs | QDir::Hidden);
    leftovers.removeAll(QStringLiteral(".agac.0badf00d.part"));
    ASSERT_EQ(leftovers.size(), 1);
    ASSERT_GT(snapshot(destination).size(), kept.size() + 1200) << "the kill left too little";

    // The reader opens the leftover's files one after another, in the shell itself.
    QProcess reader;
    reader.setChildProcessModifier(ordinaryAccount);
    reader.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("while :; do for f in \"$1\"/agac/dosyalar/*; do read -r x < \"$f\"; done; done "
                        "2>/dev/null"),
         QStringLiteral("sh"), destination + QLatin1Char('/') + leftovers[0]});
    ASSERT_TRUE(reader.waitForStarted());
    const shell_test::WorkerEnd started =
        shell_test::runFileWorker(QStringLiteral("none"), {QStringLiteral("start")}, ordinaryAccount);
    EXPECT_FALSE(started.killed);
    EXPECT_EQ(started.exitCode, 0);
    const shell_test::WorkerEnd copied = shell_test::runFileWorker(
        QStringLiteral("none"),
        {QStringLiteral("copy"), dir.filePath(QStringLiteral("kaynak/kucuk.txt")), destination},
        ordinaryAccount);
    EXPECT_FALSE(copied.killed);
    EXPECT_EQ(copied.exitCode, 0);
    EXPECT_TRUE(QFile::exists(destination + QStringLiteral("/kucuk.txt")));
    reader.kill();
    reader.waitForFinished();

    const shell_test::WorkerEnd again =
        shell_test::runFileWorker(QStringLiteral("none"), {QStringLiteral("start")}, ordinaryAccount);
    EXPECT_FALSE(again.killed);
    EXPECT_EQ(again.exitCode, 0);
    auto expected = kept;
    expected[QStringLiteral("kucuk.txt")] = "küçük";
    EXPECT_EQ(snapshot(destination), expected);
    EXPECT_EQ(records(), QStringList());
}

// A leftover that stays (another program holds its file open) is looked at once for a copy of a
// hundred entries, not once for each: the held file is opened once.
TEST_F(LeftoversTest, ALeftoverIsLookedAtOnceForAWholeCopy) {
    write(dir.filePath(QStringLiteral("kaynak/buyuk.bin")), bigContent());
    const QString destination = dir.filePath(QStringLiteral("hedef"));
    ASSERT_TRUE(QDir().mkpath(destination));
    ASSERT_TRUE(shell_test::killFileWorkerMidway(
        512 << 10, {QStringLiteral("copy"), dir.filePath(QStringLiteral("kaynak/buyuk.bin")), destination}));
    const QStringList leftovers =
        QDir(destination).entryList({QStringLiteral(".buyuk.bin.*.part")}, QDir::Dirs | QDir::Hidden);
    ASSERT_EQ(leftovers.size(), 1);
    const QString workFolder = destination + QLatin1Char('/') + leftovers[0];
    QFile held(workFolder + QStringLiteral("/buyuk.bin"));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));

    QStringList entries;
    for (int i = 0; i < 100; ++i) {
        entries << dir.filePath(QStringLiteral("yuz/d%1.txt").arg(i));
        write(entries.back(), QByteArray::number(i));
    }
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(workFolder).constData(), IN_OPEN), 0);
    shell_test::NoOwner owner;
    MdlDosya module(owner);
    module.operation = MdlDosya::Copy;
    module.destination = dir.filePath(QStringLiteral("kopyalar"));
    ASSERT_TRUE(QDir().mkpath(module.destination));
    module.fileList = entries.join(MdlDosya::ListSeparator);
    module.DeleteSelectedItems();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(QDir(module.destination).entryList(QDir::Files).size(), 100);

    int opened = 0;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && QByteArray(event->name) == "buyuk.bin")
                ++opened;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(QFileInfo::exists(workFolder)) << "a file held open is never removed";
}

// A picture export of many pages killed midway leaves its pages in a work folder of the program's;
// the next export (into another folder, of another format) removes them, and so does the next start.
// What the user keeps there under a name of the same look stays.
TEST_F(LeftoversTest, AKilledPictureExportIsClearedByTheNextExportAndTheNextStart) {
    const QString pictures = dir.filePath(QStringLiteral("resimler"));
    write(pictures + QStringLiteral("/.sayfa_1.png.0badf00d.part/sayfa_1.png"), "kullanıcının");
    write(pictures + QStringLiteral("/.sayfa_2.png.1a2b3c"), "kullanıcının");
    const auto kept = snapshot(pictures);
    report::PreparedReport small;
    small.styles.push_back({});
    small.pages.push_back({QSizeF(210, 297), {}});
    for (const bool byStart : {false, true}) {
        SCOPED_TRACE(byStart ? "the next start" : "the next export");
        QProcess worker;
        shell_test::startFileWorker(
            worker, QStringLiteral("none"),
            {QStringLiteral("pictures"), QStringLiteral("2000"), pictures + QStringLiteral("/sayfa.png")});
        ASSERT_TRUE(worker.waitForStarted());
        // Killed outright once it has written a few pages.
        ASSERT_TRUE(waitFor([&] { return snapshot(pictures).size() >= kept.size() + 4; }, 120000));
        ::kill(static_cast<pid_t>(worker.processId()), SIGKILL);
        ASSERT_TRUE(shell_test::endOf(worker).killed);
        ASSERT_NE(snapshot(pictures), kept) << "the kill left nothing to clear";
        if (byStart) {
            ProgramInstance instance;
            EXPECT_EQ(Main(instance), StartResult::Running);
        } else {
            ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("baska"))));
            report::CsvExport().exportTo(small, dir.filePath(QStringLiteral("baska/liste.csv")));
        }
        EXPECT_EQ(snapshot(pictures), kept);
        EXPECT_EQ(records(), QStringList());
    }
}

} // namespace
