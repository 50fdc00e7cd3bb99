// The file-browser context menu and its file routines, on an owner window made for the test over a
// temporary folder.

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/report/Export.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/FileTree.h"
#include "platform/sys/Trash.h"
#include "shell/Main.h"
#include "shell/MdlDosya.h"
#include "shell/us.h"
#include "tests/shell/FileWorker.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/FileModes.h"
#include "tests/support/OrdinaryUser.h"

#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <memory>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QMenu>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FakeOwner : public FileBrowserOwner {
public:
    QString active = QStringLiteral("lv");
    QString folder;
    std::vector<FileBrowserRow> rows;
    int selected = -1;
    int mode = -1;
    QStringList statusTexts;
    QStringList calls;
    QString selectedNode;
    bool expanded = false;

    QString activeControlName() const override { return active; }
    QWidget* ownerWindow() const override { return nullptr; }
    int rowCount() const override { return static_cast<int>(rows.size()); }
    FileBrowserRow row(int index) const override { return rows.at(static_cast<size_t>(index)); }
    int selectedRow() const override { return selected; }
    void selectAllRows() override {
        for (auto& r : rows)
            r.selected = true;
    }
    void setDisplayMode(int m) override { mode = m; }
    void editSelectedLabel() override { calls << QStringLiteral("edit"); }
    QString selectedNodeKey() const override { return folder; }
    QString selectedNodeFullPath() const override { return selectedNode.isEmpty() ? folder : selectedNode; }
    bool isSelectedNodeExpanded() const override { return expanded; }
    void expandSelectedNode() override { expanded = true; }
    void selectNode(const QString& path) override { selectedNode = path; }
    void setStatusText(const QString& text) override { statusTexts << text; }
    void lvdblclck() override { calls << QStringLiteral("lvdblclck"); }
    void cut_d() override { calls << QStringLiteral("cut_d"); }
    void copy_d() override { calls << QStringLiteral("copy_d"); }
    void paste_d() override { calls << QStringLiteral("paste_d"); }
    void svojstva_() override { calls << QStringLiteral("svojstva_"); }
    void osvjezi_11() override { calls << QStringLiteral("osvjezi_11"); }
};

class FileBrowserMenuTest : public shell_test::ShellTest {
protected:
    FileBrowserMenuTest() {
        owner.folder = dir.path();
        QDir(dir.path()).mkpath(QStringLiteral("klasor/alt"));
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            f.open(QIODevice::WriteOnly);
            f.write("x");
        }
        owner.rows = {
            {QStringLiteral("klasor"), dir.filePath(QStringLiteral("klasor")), QStringLiteral("  "), true},
            {QStringLiteral("a.txt"), dir.filePath(QStringLiteral("a.txt")), QStringLiteral("1 KB"), true},
            {QStringLiteral("b.txt"), dir.filePath(QStringLiteral("b.txt")), QStringLiteral("1 KB"), false},
            {QStringLiteral("c.txt"), dir.filePath(QStringLiteral("c.txt")), QStringLiteral("1 KB"), true}};
    }
    // The records of the file tree's temporaries live in the user's data folder: one of the test's own.
    QTemporaryDir userData;
    shell_test::ScopedEnv dataHome{"XDG_DATA_HOME", userData.path()};
    QTemporaryDir dir;
    FakeOwner owner;
};

TEST_F(FileBrowserMenuTest, ListsTheSelectedFoldersAndFiles) {
    MdlDosya module(owner);
    EXPECT_EQ(module.SelectedPaths1(), dir.filePath(QStringLiteral("klasor")));
    EXPECT_EQ(module.SelectedPaths2(), dir.filePath(QStringLiteral("a.txt")) + MdlDosya::ListSeparator +
                                           dir.filePath(QStringLiteral("c.txt")));
}

TEST_F(FileBrowserMenuTest, DeleteAsksThenDeletesTheSelectionWithProgressTexts) {
    us menu(owner);
    answer = forms::Answer::No;
    menu.command(u"obriši")->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Potvrdi brisanje?"));
    EXPECT_EQ(messages[0].title, QStringLiteral("Brisanje"));
    EXPECT_EQ(messages[0].buttons, forms::Buttons::YesNo);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("a.txt"))));

    answer = forms::Answer::Yes;
    menu.command(u"obr")->trigger();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("klasor"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.txt"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("b.txt"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("c.txt"))));
    EXPECT_EQ(owner.statusTexts,
              (QStringList{QStringLiteral("Deleting folder(s): 1/1"), QStringLiteral("Deleting file(s): 1/2"),
                           QStringLiteral("Deleting file(s): 2/2")}));
    EXPECT_EQ(owner.calls, QStringList{QStringLiteral("osvjezi_11")});
}

TEST_F(FileBrowserMenuTest, DeleteInTheTreeDeletesTheShownFolderAndSelectsItsParent) {
    us menu(owner);
    owner.active = QStringLiteral("tv");
    owner.selectedNode = dir.filePath(QStringLiteral("klasor"));
    answer = forms::Answer::Yes;
    menu.command(u"obriši")->trigger();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("klasor"))));
    EXPECT_EQ(owner.selectedNode, dir.path());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("a.txt"))));
}

TEST_F(FileBrowserMenuTest, CopyAndMoveIntoADestination) {
    MdlDosya module(owner);
    QDir(dir.path()).mkpath(QStringLiteral("hedef"));
    module.folderList = module.SelectedPaths1();
    module.fileList = module.SelectedPaths2();
    module.destination = dir.filePath(QStringLiteral("hedef"));
    module.operation = MdlDosya::Copy;
    module.DeleteSelectedItems();
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("hedef/klasor/alt"))).isDir());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("hedef/a.txt"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("a.txt"))));
    module.fileList = dir.filePath(QStringLiteral("b.txt"));
    module.folderList.clear();
    module.operation = MdlDosya::Move;
    module.DeleteSelectedItems();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("hedef/b.txt"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("b.txt"))));
}

// Every file and folder under `root` with its content ("" for a folder), to compare before and after.
std::map<QString, QByteArray> snapshot(const QString& root) {
    std::map<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        entries[QDir(root).relativeFilePath(path)] =
            it.fileInfo().isDir() || !f.open(QIODevice::ReadOnly) ? QByteArray() : f.readAll();
    }
    return entries;
}

void write(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

TEST_F(FileBrowserMenuTest, ACopyOrMoveOntoItselfOrIntoItselfChangesNothing) {
    write(dir.filePath(QStringLiteral("klasor/alt/ic.txt")), "içerik");
    write(dir.filePath(QStringLiteral("klasor/dis.txt")), "dış");
    const struct {
        const char* what;
        MdlDosya::Operation operation;
        const char* folder;
        const char* file;
        const char* destination;
    } cases[] = {
        {"a file copied into its own folder", MdlDosya::Copy, "", "a.txt", ""},
        {"a folder copied into its own parent", MdlDosya::Copy, "klasor", "", ""},
        {"a folder copied into its own sub-folder", MdlDosya::Copy, "klasor", "", "klasor/alt"},
        {"a folder copied into itself", MdlDosya::Copy, "klasor", "", "klasor"},
        {"a file moved into its own folder", MdlDosya::Move, "", "a.txt", ""},
        {"a folder moved into its own parent", MdlDosya::Move, "klasor", "", ""},
        {"a folder moved into its own sub-folder", MdlDosya::Move, "klasor", "", "klasor/alt"},
    };
    const auto before = snapshot(dir.path());
    for (const auto& c : cases) {
        MdlDosya module(owner);
        module.operation = c.operation;
        module.folderList = *c.folder ? dir.filePath(QString::fromUtf8(c.folder)) : QString();
        module.fileList = *c.file ? dir.filePath(QString::fromUtf8(c.file)) : QString();
        module.destination = dir.filePath(QString::fromUtf8(c.destination));
        module.DeleteSelectedItems();
        EXPECT_EQ(snapshot(dir.path()), before) << c.what;
    }
}

TEST_F(FileBrowserMenuTest, AnOverwritingCopyReplacesTheTargetOnlyWithAWholeCopy) {
    QDir(dir.path()).mkpath(QStringLiteral("hedef"));
    write(dir.filePath(QStringLiteral("hedef/a.txt")), "eski");
    write(dir.filePath(QStringLiteral("a.txt")), "yeni");
    MdlDosya module(owner);
    module.operation = MdlDosya::Copy;
    module.destination = dir.filePath(QStringLiteral("hedef"));
    // The source went away after it was selected: the copy fails, the earlier file stays.
    QDir(dir.path()).mkpath(QStringLiteral("gitti"));
    module.fileList = dir.filePath(QStringLiteral("gitti/a.txt"));
    module.DeleteSelectedItems();
    EXPECT_EQ(snapshot(dir.filePath(QStringLiteral("hedef"))),
              (std::map<QString, QByteArray>{{QStringLiteral("a.txt"), "eski"}}));
    // A whole copy takes the place of the earlier file and leaves nothing else beside it.
    module.fileList = dir.filePath(QStringLiteral("a.txt"));
    module.DeleteSelectedItems();
    EXPECT_EQ(snapshot(dir.filePath(QStringLiteral("hedef"))),
              (std::map<QString, QByteArray>{{QStringLiteral("a.txt"), "yeni"}}));
}

// A folder for one test on another file system than `path`'s (/dev/shm is a memory file system on
// most machines); null where this machine offers none.
std::unique_ptr<QTemporaryDir> folderOnAnotherFileSystem(const QString& path) {
    struct stat here {};
    if (::stat(QFile::encodeName(path).constData(), &here) != 0)
        return nullptr;
    for (const QString& base : {QStringLiteral("/dev/shm"), QStringLiteral("/run/user/%1").arg(::geteuid()),
                                QStringLiteral("/var/tmp"), QDir::homePath()}) {
        struct stat there {};
        if (::stat(QFile::encodeName(base).constData(), &there) != 0 || there.st_dev == here.st_dev)
            continue;
        auto folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/tarvolin-test-XXXXXX"));
        if (folder->isValid())
            return folder;
    }
    return nullptr;
}

// Every entry under `root` (hidden ones included), by its path from `root`, in name order.
QStringList namesUnder(const QString& root) {
    QStringList names;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(root).relativeFilePath(it.next());
    names.sort();
    return names;
}

// Makes the files (content) and folders (a name ending in "/") of `tree` under `root`.
void makeTree(const QString& root, const std::map<QString, QByteArray>& tree) {
    for (const auto& [name, content] : tree) {
        const QString path = root + QLatin1Char('/') + name;
        if (name.endsWith(QLatin1Char('/'))) {
            ASSERT_TRUE(QDir().mkpath(path)) << path;
        } else {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            write(path, content);
        }
    }
}

// The text of the link at `path`, as it was made; empty for anything that is no link.
QByteArray linkText(const QString& path) {
    QByteArray text(4096, '\0');
    const ssize_t n =
        ::readlink(QFile::encodeName(path).constData(), text.data(), static_cast<size_t>(text.size()));
    return n < 0 ? QByteArray() : text.left(n);
}

// The places a test moves into: a folder beside the source, and one on another file system where
// there is one.
class Destinations {
public:
    explicit Destinations(const QTemporaryDir& source) : other_(folderOnAnotherFileSystem(source.path())) {
        list_ << source.filePath(QStringLiteral("hedef"));
        if (other_)
            list_ << other_->filePath(QStringLiteral("hedef"));
    }
    const QStringList& list() const { return list_; }

private:
    std::unique_ptr<QTemporaryDir> other_;
    QStringList list_;
};

TEST_F(FileBrowserMenuTest, AMoveReplacesNothingAndNamesWhatStandsInItsWay) {
    const Destinations destinations(dir);
    for (const QString& destination : destinations.list()) {
        SCOPED_TRACE(destination);
        const QString source = dir.filePath(QStringLiteral("kaynak"));
        makeTree(source, {{QStringLiteral("klasor/a.txt"), "yeni a"},
                          {QStringLiteral("klasor/yeni.txt"), "yeni"},
                          {QStringLiteral("b.txt"), "yeni b"},
                          {QStringLiteral("c.txt"), "c"}});
        makeTree(destination,
                 {{QStringLiteral("klasor/a.txt"), "eski a"}, {QStringLiteral("b.txt"), "eski b"}});
        const auto sourceBefore = snapshot(source);
        const auto destinationBefore = snapshot(destination);
        MdlDosya module(owner);
        module.operation = MdlDosya::Move;
        module.destination = destination;
        module.folderList = source + QStringLiteral("/klasor");
        module.fileList =
            source + QStringLiteral("/b.txt") + MdlDosya::ListSeparator + source + QStringLiteral("/c.txt");
        messages.clear();
        module.DeleteSelectedItems();
        EXPECT_EQ(snapshot(source), sourceBefore);
        EXPECT_EQ(snapshot(destination), destinationBefore);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QStringLiteral("Hedef klasörde aynı adı taşıyan öğeler var; hiçbir şey "
                                                   "taşınmadı:\n\nklasor\nb.txt"));
        EXPECT_EQ(messages[0].title, QStringLiteral("Taşıma"));
        EXPECT_EQ(messages[0].icon, forms::Icon::Exclamation);

        // Once the way is clear, everything moves, and nothing is left beside it.
        ASSERT_TRUE(sys::removeEntry(destination + QStringLiteral("/klasor")));
        ASSERT_TRUE(sys::removeEntry(destination + QStringLiteral("/b.txt")));
        module.DeleteSelectedItems();
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(snapshot(destination), sourceBefore);
        EXPECT_TRUE(snapshot(source).empty());
        ASSERT_TRUE(sys::removeEntry(destination));
    }
}

TEST_F(FileBrowserMenuTest, ALinkIsDeletedAndMovedAsTheLinkItself) {
    QTemporaryDir outside;
    makeTree(outside.path(),
             {{QStringLiteral("ic/veri.txt"), "veri"}, {QStringLiteral("dosya.txt"), "dosya"}});
    const auto before = snapshot(outside.path());
    ASSERT_TRUE(
        QFile::link(outside.filePath(QStringLiteral("ic")), dir.filePath(QStringLiteral("bag-klasor"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("dosya.txt")),
                            dir.filePath(QStringLiteral("bag-dosya"))));
    owner.rows = {{QStringLiteral("bag-klasor"), dir.filePath(QStringLiteral("bag-klasor")),
                   QStringLiteral("  "), true},
                  {QStringLiteral("bag-dosya"), dir.filePath(QStringLiteral("bag-dosya")),
                   QStringLiteral("1 KB"), true}};
    us menu(owner);
    answer = forms::Answer::Yes;
    menu.command(u"obriši")->trigger();
    EXPECT_FALSE(sys::entryExists(dir.filePath(QStringLiteral("bag-klasor"))));
    EXPECT_FALSE(sys::entryExists(dir.filePath(QStringLiteral("bag-dosya"))));
    EXPECT_EQ(snapshot(outside.path()), before);

    // A link moved to the same file system or another is the same link there.
    const Destinations destinations(dir);
    for (const QString& destination : destinations.list()) {
        SCOPED_TRACE(destination);
        ASSERT_TRUE(QDir().mkpath(destination));
        const QString link = dir.filePath(QStringLiteral("bag"));
        ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("ic")), link));
        MdlDosya module(owner);
        module.operation = MdlDosya::Move;
        module.destination = destination;
        module.folderList = link;
        module.DeleteSelectedItems();
        EXPECT_FALSE(sys::entryExists(link));
        EXPECT_EQ(linkText(destination + QStringLiteral("/bag")),
                  QFile::encodeName(outside.filePath(QStringLiteral("ic"))));
        EXPECT_EQ(snapshot(outside.path()), before);
    }
}

// A folder copy copies every link as a link with the same text, even one that leads back up to the
// folder itself or nowhere, and follows none of them.
TEST_F(FileBrowserMenuTest, AFolderCopyCopiesLinksAsLinksAndFollowsNone) {
    QTemporaryDir outside;
    makeTree(outside.path(), {{QStringLiteral("disarida.txt"), "dışarıda"}});
    const QString source = dir.filePath(QStringLiteral("kaynak"));
    makeTree(source, {{QStringLiteral("alt/ic.txt"), "iç"}});
    const std::map<QString, QByteArray> links = {
        {QStringLiteral("yukari"), ".."},
        {QStringLiteral("alt/kendisi"), "../alt"},
        {QStringLiteral("disari"), QFile::encodeName(outside.filePath(QStringLiteral("disarida.txt")))},
        {QStringLiteral("hicbir-yer"), "yok"}};
    for (const auto& [name, text] : links)
        ASSERT_EQ(
            ::symlink(text.constData(), QFile::encodeName(source + QLatin1Char('/') + name).constData()), 0);
    const Destinations destinations(dir);
    for (const QString& destination : destinations.list()) {
        SCOPED_TRACE(destination);
        ASSERT_TRUE(QDir().mkpath(destination));
        MdlDosya module(owner);
        module.operation = MdlDosya::Copy;
        module.destination = destination;
        module.folderList = source;
        module.DeleteSelectedItems();
        const QString copy = destination + QStringLiteral("/kaynak");
        EXPECT_EQ(namesUnder(copy), namesUnder(source));
        for (const auto& [name, text] : links)
            EXPECT_EQ(linkText(copy + QLatin1Char('/') + name), text) << name;
        QFile inner(copy + QStringLiteral("/alt/ic.txt"));
        ASSERT_TRUE(inner.open(QIODevice::ReadOnly));
        EXPECT_EQ(inner.readAll(), "iç");
        // Nothing else is left beside the copy.
        EXPECT_EQ(QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("kaynak")});
    }
}

// Runs `work` in a child process of an ordinary account, where the modes of files hold: the account
// 65534 when the tests run as root (in CI; `owned` is given to it first, with everything inside), the
// tests' own account otherwise (testing_support::inOrdinaryChild). `asRoot`, when given, runs in the
// child first, before it gives up root. A child that has not ended after `seconds` is ended by its
// alarm (a failed expectation). Returns the texts of the messages the child showed.
QStringList asOrdinaryUser(const QStringList& owned, const std::function<void()>& work,
                           const std::vector<forms::MessageRequest>& messages,
                           const std::function<void()>& asRoot = {}, unsigned seconds = 0) {
    EXPECT_TRUE(testing_support::giveToOrdinaryUser(owned));
    bool ended = false;
    const QByteArray out = testing_support::inOrdinaryChild(
        [&] {
            work();
            QStringList texts;
            for (const auto& m : messages)
                texts << m.text;
            return texts.join(QChar(0x1e)).toUtf8();
        },
        asRoot, seconds, &ended);
    EXPECT_TRUE(ended);
    return out.isEmpty() ? QStringList() : QString::fromUtf8(out).split(QChar(0x1e));
}

// Gives every folder from `path` down back to its owner alone (0700), so that it can be removed.
void openUp(const QString& path) {
    const QFileInfo folder(path);
    if (!folder.isDir() || folder.isSymLink())
        return;
    testing_support::setFileMode(path, 0700);
    for (const QString& name : QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        openUp(path + QLatin1Char('/') + name);
}

// A copy or move that cannot take every entry (as an ordinary user: modes hold) says so and names
// what stayed; a move takes all of an entry or nothing of it, and a failed one leaves nothing it made.
TEST_F(FileBrowserMenuTest, ACopyOrMoveThatCannotTakeEverythingSaysWhatStayedAndMovesNothingHalf) {
    const Destinations destinations(dir);
    const struct {
        const char* what;
        MdlDosya::Operation operation;
        bool anotherFileSystem;
        std::map<QString, int> modes; // set on the source tree, under "klasor"
        const char* message;
        std::vector<const char*> copied; // what stands in the destination afterwards
        bool sourceKept;
    } cases[] = {
        {"a copy of a folder holding a folder no one may enter", MdlDosya::Copy, false,
         {{QStringLiteral("gizli"), 0}},
         "Şu öğeler kopyalanamadı:\n\nklasor/gizli",
         {"klasor", "klasor/a.txt", "klasor/acik", "klasor/acik/b.txt"}, true},
        {"a move of a folder holding a folder that cannot be read", MdlDosya::Move, true,
         {{QStringLiteral("gizli"), 0300}},
         "Şu öğeler taşınamadı; eski yerlerinde olduğu gibi duruyorlar:\n\nklasor\n\n"
         "Kopyalanamayanlar:\n\nklasor/gizli",
         {}, true},
        {"a move of a read-only folder holding a file that cannot be read", MdlDosya::Move, true,
         {{QStringLiteral("a.txt"), 0}, {QString(), 0555}},
         "Şu öğeler taşınamadı; eski yerlerinde olduğu gibi duruyorlar:\n\nklasor\n\n"
         "Kopyalanamayanlar:\n\nklasor/a.txt",
         {}, true},
        {"a move of a folder whose inner folder keeps its files", MdlDosya::Move, true,
         {{QStringLiteral("acik"), 0555}},
         "Şu öğeler taşındı, ancak eski yerlerinden silinemedi:\n\nklasor/acik/b.txt",
         {"klasor", "klasor/a.txt", "klasor/acik", "klasor/acik/b.txt", "klasor/gizli",
          "klasor/gizli/g.txt"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.anotherFileSystem && destinations.list().size() < 2) {
            std::cout << "no second file system here: " << c.what << " is not tried\n";
            continue;
        }
        const QString destination = destinations.list().at(c.anotherFileSystem ? 1 : 0);
        const QString source = dir.filePath(QStringLiteral("kaynak"));
        const QString folder = source + QStringLiteral("/klasor");
        makeTree(folder, {{QStringLiteral("a.txt"), "a"},
                          {QStringLiteral("acik/b.txt"), "b"},
                          {QStringLiteral("gizli/g.txt"), "g"}});
        ASSERT_TRUE(QDir().mkpath(destination));
        // Innermost first, so that a folder's mode never keeps the next from being set.
        for (auto it = c.modes.rbegin(); it != c.modes.rend(); ++it)
            ASSERT_TRUE(testing_support::setFileMode(
                it->first.isEmpty() ? folder : folder + QLatin1Char('/') + it->first, it->second));
        const auto sourceBefore = snapshot(source);

        MdlDosya module(owner);
        module.operation = c.operation;
        module.destination = destination;
        module.folderList = folder;
        messages.clear();
        const QStringList shown = asOrdinaryUser({dir.path(), QFileInfo(destination).absolutePath(), userData.path()},
                                                 [&] { module.DeleteSelectedItems(); }, messages);

        EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.message)});
        QStringList copied;
        for (const char* name : c.copied)
            copied << QString::fromUtf8(name);
        EXPECT_EQ(namesUnder(destination), copied);
        if (c.sourceKept) {
            EXPECT_EQ(snapshot(source), sourceBefore);
        }
        // The tests' own account removes everything again.
        openUp(source);
        openUp(destination);
        ASSERT_TRUE(sys::removeEntry(source));
        ASSERT_TRUE(sys::removeEntry(destination));
    }
}

// A move to another file system cut off in the middle (the worker is killed as it writes) leaves
// nothing under the final name and the original whole; the next move removes what the killed one left
// beside the target, and only that (an entry of the same look that the user made stays), and goes
// through.
TEST_F(FileBrowserMenuTest, AMoveToAnotherFileSystemCutOffMidwayLeavesNothingBehind) {
    const Destinations destinations(dir);
    if (destinations.list().size() < 2)
        GTEST_SKIP() << "no second file system here";
    const QString destination = destinations.list().at(1);
    QByteArray content(4 << 20, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 + i / 4096);
    const std::map<QString, QByteArray> lookalikes = {{QStringLiteral(".buyuk.bin.0badf00d.part"), "benim"},
                                                      {QStringLiteral(".klasor.0badf00d.part/ic.txt"), "benim"}};
    const struct {
        const char* what;
        std::map<QString, QByteArray> tree; // under the source folder; the entry moved is the first name
        int leftBehind; // temporaries the kill leaves at least (a file may be written without a name)
    } cases[] = {
        {"a file", {{QStringLiteral("buyuk.bin"), content}}, 0},
        {"a folder", {{QStringLiteral("klasor/a.txt"), "a"}, {QStringLiteral("klasor/buyuk.bin"), content}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString source = dir.filePath(QStringLiteral("kaynak"));
        makeTree(source, c.tree);
        makeTree(destination, lookalikes);
        const QString entry = source + QLatin1Char('/') + c.tree.begin()->first.section(QLatin1Char('/'), 0, 0);
        const auto sourceBefore = snapshot(source);
        const auto destinationBefore = snapshot(destination);

        const shell_test::WorkerEnd end = shell_test::runFileWorker(
            QStringLiteral("kill:%1").arg(512 << 10), {QStringLiteral("move"), entry, destination});
        ASSERT_TRUE(end.killed);
        EXPECT_EQ(snapshot(source), sourceBefore);
        // The killed move left at most its temporary beside the target, never the target itself.
        const QStringList top = QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_GE(top.size(), int(lookalikes.size()) + c.leftBehind) << top.join(QLatin1Char(' '));
        EXPECT_FALSE(top.contains(QFileInfo(entry).fileName()));

        MdlDosya module(owner);
        module.operation = MdlDosya::Move;
        module.destination = destination;
        module.fileList = entry;
        module.DeleteSelectedItems();
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(snapshot(source).empty());
        auto expected = destinationBefore;
        for (const auto& [name, bytes] : sourceBefore)
            expected[name] = bytes;
        EXPECT_EQ(snapshot(destination), expected);
        ASSERT_TRUE(sys::removeEntry(destination));
        ASSERT_TRUE(sys::removeEntry(source));
    }
}

TEST_F(FileBrowserMenuTest, SendToRecycleBinAsksFirstAndNeedsARowInTheList) {
    // The trash of this test lives beside its files.
    const shell_test::ScopedEnv data("XDG_DATA_HOME", dir.filePath(QStringLiteral("xdg")));
    us menu(owner);
    const auto before = snapshot(dir.path());

    // The list is active and no row is selected: nothing happens, not even a question.
    owner.selected = -1;
    menu.command(u"purb")->trigger();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(snapshot(dir.path()), before);

    // "Hayır" changes nothing.
    owner.selected = 1; // a.txt
    answer = forms::Answer::No;
    menu.command(u"purb")->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(
        messages[0].text,
        QStringLiteral("Bu dosyayı Geri Dönüşüm Kutusu'na taşımak istediğinizden emin misiniz?\n\na.txt"));
    EXPECT_EQ(messages[0].title, QStringLiteral("Dosyayı Sil"));
    EXPECT_EQ(messages[0].buttons, forms::Buttons::YesNo);
    EXPECT_EQ(snapshot(dir.path()), before);

    // "Evet" sends the row's entry to the trash.
    answer = forms::Answer::Yes;
    menu.command(u"purb")->trigger();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.txt"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("b.txt"))));

    // A folder is asked about as a folder.
    messages.clear();
    owner.selected = 0; // klasor
    answer = forms::Answer::No;
    menu.command(u"purb")->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Klasörü Sil"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("klasor"))).isDir());
}

// The identity of the entry at `path` as a record notes it ("<device> <inode>").
QByteArray identityOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path;
    return QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino));
}

// Records that hold a path and no proof that the program made what stands there (as a kill leaves
// one, as an earlier version wrote them, as anything else may put them there) remove nothing of the
// user's, neither at a copy nor at the start: not a document, not a folder of photos, not a relative
// path taken from the current folder. Nor does a hand-written record with the right identities that
// names anything but a work folder by its own form of name at a path that goes straight to it: a
// folder of photos by its own name, a folder of the look of a work folder through "..". They go
// themselves.
TEST_F(FileBrowserMenuTest, RecordsWithoutProofRemoveNothingOfTheUsers) {
    const QString user = dir.filePath(QStringLiteral("kullanici"));
    makeTree(user, {{QStringLiteral("belge.odt"), "kullanıcının belgesi"},
                    {QStringLiteral("Fotograflar/1.jpg"), "foto 1"},
                    {QStringLiteral("Fotograflar/2.jpg"), "foto 2"},
                    {QStringLiteral("goreli/Fotograflar/3.jpg"), "foto 3"},
                    {QStringLiteral(".benim.0badf00d.part/ic.txt"), "bir klasörün görünüşünde"}});
    const QString document = user + QStringLiteral("/belge.odt");
    const QString photos = user + QStringLiteral("/Fotograflar");
    const QByteArray place = "place " + identityOf(user) + '\n';
    const auto path = [](const QString& p) { return "path " + QFile::encodeName(p).toPercentEncoding("/") + '\n'; };
    const std::map<QString, QByteArray> records = {
        {QStringLiteral("eski-belge"), QFile::encodeName(document)},
        {QStringLiteral("eski-klasor"), QFile::encodeName(photos)},
        {QStringLiteral("eski-goreli"), "goreli/Fotograflar"},
        {QStringLiteral("yol"), path(document)},
        {QStringLiteral("goreli"), place + path(QStringLiteral("goreli/Fotograflar")) + "made " +
                                       identityOf(user + QStringLiteral("/goreli/Fotograflar")) + '\n'},
        {QStringLiteral("yersiz"), path(photos) + "made " + identityOf(photos) + '\n'},
        {QStringLiteral("kimliksiz"), place + path(photos)},
        {QStringLiteral("baskasi"), place + path(photos) + "made " + identityOf(document) + '\n'},
        {QStringLiteral("bicimsiz"), place + path(photos) + "made " + identityOf(photos) + '\n'},
        {QStringLiteral("noktali"), place + path(user + QStringLiteral("/goreli/../.benim.0badf00d.part")) +
                                        "made " + identityOf(user + QStringLiteral("/.benim.0badf00d.part")) +
                                        '\n'},
    };
    const QString recordFolder = userData.filePath(QStringLiteral("tarvolin-senet-takip/unfinished"));
    const auto plant = [&] {
        ASSERT_TRUE(QDir().mkpath(recordFolder));
        for (const auto& [name, bytes] : records)
            write(recordFolder + QLatin1Char('/') + name, bytes);
    };
    const auto before = snapshot(user);
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(user));
    for (const bool byStart : {false, true}) {
        SCOPED_TRACE(byStart ? "the start" : "a copy");
        plant();
        if (byStart) {
            ProgramInstance instance;
            EXPECT_EQ(Main(instance), StartResult::Running);
        } else {
            MdlDosya module(owner);
            module.operation = MdlDosya::Copy;
            module.destination = dir.filePath(QStringLiteral("hedef"));
            ASSERT_TRUE(QDir().mkpath(module.destination));
            module.fileList = dir.filePath(QStringLiteral("b.txt"));
            module.DeleteSelectedItems();
            EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("hedef/b.txt"))));
        }
        EXPECT_EQ(snapshot(user), before);
        EXPECT_EQ(namesUnder(recordFolder), QStringList());
    }
    QDir::setCurrent(current);
}

// A copy killed midway (the worker is killed as it writes) leaves its work folder beside the target;
// the next move removes it even when that move is refused for a name that is taken, and so does the
// next start. An entry of the same look that the user made stays.
TEST_F(FileBrowserMenuTest, AKilledCopyIsClearedByTheNextRefusedMoveAndByTheNextStart) {
    QByteArray content(4 << 20, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 + i / 4096);
    const QString source = dir.filePath(QStringLiteral("kaynak"));
    const QString destination = dir.filePath(QStringLiteral("hedef"));
    makeTree(source, {{QStringLiteral("buyuk.bin"), content}, {QStringLiteral("c.txt"), "yeni c"}});
    makeTree(destination, {{QStringLiteral(".buyuk.bin.0badf00d.part/buyuk.bin"), "benim"},
                           {QStringLiteral("c.txt"), "eski c"}});
    const auto kept = snapshot(destination);
    for (const bool byStart : {false, true}) {
        SCOPED_TRACE(byStart ? "the next start" : "a refused move");
        const shell_test::WorkerEnd end = shell_test::runFileWorker(
            QStringLiteral("kill:%1").arg(512 << 10),
            {QStringLiteral("copy"), source + QStringLiteral("/buyuk.bin"), destination});
        ASSERT_TRUE(end.killed);
        ASSERT_NE(snapshot(destination), kept) << "the kill left nothing to clear";
        messages.clear();
        if (byStart) {
            ProgramInstance instance;
            EXPECT_EQ(Main(instance), StartResult::Running);
        } else {
            MdlDosya module(owner);
            module.operation = MdlDosya::Move;
            module.destination = destination;
            module.fileList = source + QStringLiteral("/c.txt");
            module.DeleteSelectedItems();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Hedef klasörde aynı adı taşıyan öğeler var")));
        }
        EXPECT_EQ(snapshot(destination), kept);
    }
}

// Whether a child process can have a mount namespace of its own with a tmpfs mounted on `folder`.
bool canMountOwnDisk(const QString& folder) {
    const pid_t child = ::fork();
    if (child == 0) {
        const bool mounted = QDir().mkpath(folder) && ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                             ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=65536") == 0;
        ::_exit(mounted ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The trash as an ordinary account: an entry goes to the home trash with its note; where a folder of
// the trash cannot be written, was left to root by an earlier run, or the entry's disk has no trash
// the user can make, the attempt ends at once (within a second, never spinning) with a message that
// says why, and the entry stays where it was.
TEST_F(FileBrowserMenuTest, TheTrashTakesTheEntryOrSaysAtOnceWhyNot) {
    const bool root = ::geteuid() == 0;
    const QString home = dir.filePath(QStringLiteral("ev"));
    const QString data = home + QStringLiteral("/.local/share");
    const QString trash = data + QStringLiteral("/Trash");
    const shell_test::ScopedEnv dataHome("XDG_DATA_HOME", data);
    const QString disk = dir.filePath(QStringLiteral("disk"));
    const struct {
        const char* what;
        std::map<QString, int> modes; // under the data folder; a folder is made for each
        bool rootsInfo;               // the trash's "info" folder belongs to root
        bool onOwnDisk;               // the entry lies on a disk of its own, its top folder root's
        const char* why;
    } cases[] = {
        {"the trash's notes cannot be written", {{QStringLiteral("Trash/files"), 0700}, {QStringLiteral("Trash/info"), 0500}},
         false, false, "Geri Dönüşüm Kutusu klasörü '%1/Trash/info' kullanılamıyor: erişim izni yok"},
        {"the trash's files cannot be written", {{QStringLiteral("Trash/files"), 0500}, {QStringLiteral("Trash/info"), 0700}},
         false, false, "Geri Dönüşüm Kutusu klasörü '%1/Trash/files' kullanılamıyor: erişim izni yok"},
        {"the trash cannot be written", {{QStringLiteral("Trash"), 0500}}, false, false,
         "Geri Dönüşüm Kutusu klasörü '%1/Trash/files' kullanılamıyor: erişim izni yok"},
        {"the data folder cannot be written", {{QString(), 0500}}, false, false,
         "Geri Dönüşüm Kutusu klasörü '%1/Trash' kullanılamıyor: erişim izni yok"},
        {"the trash's notes were left to root", {{QStringLiteral("Trash/files"), 0700}, {QStringLiteral("Trash/info"), 0755}},
         true, false, "Geri Dönüşüm Kutusu klasörü '%1/Trash/info' kullanılamıyor: erişim izni yok"},
        {"a disk without a trash the user can make", {}, false, true,
         "kullanabileceğiniz bir Geri Dönüşüm Kutusu yok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.rootsInfo || c.onOwnDisk) && !root) {
            std::cout << "not run as root: " << c.what << " is not tried\n";
            continue;
        }
        if (c.onOwnDisk && !canMountOwnDisk(disk)) {
            std::cout << "no mount namespace of its own here: " << c.what << " is not tried\n";
            continue;
        }
        ASSERT_TRUE(QDir().mkpath(data));
        for (const auto& [name, mode] : c.modes)
            ASSERT_TRUE(QDir().mkpath(data + QLatin1Char('/') + name));
        owner.folder = c.onOwnDisk ? disk + QStringLiteral("/own") : dir.path();
        owner.selected = 1; // a.txt
        answer = forms::Answer::Yes;
        messages.clear();
        us menu(owner);
        const QString file = owner.folder + QStringLiteral("/a.txt");
        const auto asRoot = [&] {
            if (c.rootsInfo && ::chown(QFile::encodeName(trash + QStringLiteral("/info")).constData(), 0, 0) != 0)
                ::_exit(9);
            if (c.onOwnDisk) {
                // A disk of the child's own, gone with it: a tmpfs whose top folder is root's (0755).
                if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    !QDir().mkpath(disk) ||
                    ::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=65536,mode=0755") != 0)
                    ::_exit(7);
                QDir().mkpath(owner.folder);
                write(file, "x");
                if (::chown(QFile::encodeName(owner.folder).constData(), 65534, 65534) != 0 ||
                    ::chown(QFile::encodeName(file).constData(), 65534, 65534) != 0)
                    ::_exit(8);
            }
        };
        const auto work = [&] {
            // The modes hold for the child alone: they are set once it is an ordinary account.
            for (auto it = c.modes.rbegin(); it != c.modes.rend(); ++it)
                testing_support::setFileMode(data + QLatin1Char('/') + it->first, it->second);
            QElapsedTimer took;
            took.start();
            menu.command(u"purb")->trigger();
            if (took.elapsed() > 1000)
                ::_exit(5);
            if (!QFile::exists(file))
                ::_exit(6);
        };
        const QStringList shown = asOrdinaryUser({dir.path()}, work, messages, asRoot, 10);
        ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('|'));
        const QString expected = QStringLiteral("'a.txt' Geri Dönüşüm Kutusu'na taşınamadı; yerinde duruyor.\n\n") +
                                 (c.onOwnDisk ? QStringLiteral("'%1' diskinde %2").arg(disk, QString::fromUtf8(c.why))
                                              : QString::fromUtf8(c.why).arg(data));
        EXPECT_TRUE(shown[1].startsWith(expected)) << shown[1];
        EXPECT_TRUE(c.onOwnDisk || QFile::exists(file));
        openUp(home);
        ASSERT_TRUE(sys::removeEntry(home));
    }

    // Where the trash can be had, the entry goes there with its note; a second entry of that name
    // takes the next free name.
    owner.folder = dir.path();
    owner.selected = 1;
    ASSERT_TRUE(QDir().mkpath(data));
    const QStringList shown = asOrdinaryUser(
        {dir.path()},
        [&] {
            us menu(owner);
            menu.command(u"purb")->trigger();
            write(dir.filePath(QStringLiteral("a.txt")), "ikinci");
            menu.command(u"purb")->trigger();
        },
        messages);
    EXPECT_EQ(shown.size(), 2); // the two questions
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.txt"))));
    EXPECT_EQ(namesUnder(trash), (QStringList{QStringLiteral("files"), QStringLiteral("files/a.txt"),
                                              QStringLiteral("files/a.txt.2"), QStringLiteral("info"),
                                              QStringLiteral("info/a.txt.2.trashinfo"),
                                              QStringLiteral("info/a.txt.trashinfo")}));
    QFile note(trash + QStringLiteral("/info/a.txt.2.trashinfo"));
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(note.readAll()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('|'));
    EXPECT_EQ(lines[0], QStringLiteral("[Trash Info]"));
    EXPECT_EQ(lines[1], QStringLiteral("Path=") + QString::fromLatin1(QFile::encodeName(dir.filePath(QStringLiteral("a.txt"))).toPercentEncoding("/")));
    EXPECT_TRUE(QDateTime::fromString(lines[2].mid(13), Qt::ISODate).isValid()) << lines[2];
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("DeletionDate="))) << lines[2];
}

TEST_F(FileBrowserMenuTest, TheOtherItemsAskTheOwner) {
    us menu(owner);
    EXPECT_EQ(menu.menu(u"izbor")->title(), QStringLiteral("izbor"));
    EXPECT_EQ(menu.menu(u"brisanje")->title(), QStringLiteral("brisanje"));
    const std::pair<QAction*, int> modes[] = {{menu.command(u"izvjestaj"), 3},
                                              {menu.command(u"male_ikone"), 1},
                                              {menu.command(u"lista"), 2},
                                              {menu.command(u"ikone"), 0}};
    for (const auto& [action, mode] : modes) {
        action->trigger();
        EXPECT_EQ(owner.mode, mode) << action->text();
    }
    for (QAction* a : {menu.command(u"izrezi"), menu.command(u"kopiraj"), menu.command(u"nalijepi"),
                       menu.command(u"svojstva"), menu.command(u"p_ime")})
        a->trigger();
    EXPECT_EQ(owner.calls,
              (QStringList{QStringLiteral("cut_d"), QStringLiteral("copy_d"), QStringLiteral("paste_d"),
                           QStringLiteral("svojstva_"), QStringLiteral("edit")}));
    owner.selected = 0; // a folder row: the owner opens it
    menu.command(u"otvori")->trigger();
    EXPECT_EQ(owner.calls.last(), QStringLiteral("lvdblclck"));
    owner.active = QStringLiteral("tv");
    menu.command(u"otvori")->trigger();
    EXPECT_TRUE(owner.expanded);
    for (auto& r : owner.rows)
        r.selected = false;
    owner.active = QStringLiteral("lv");
    menu.command(u"o_sve")->trigger();
    for (const auto& r : owner.rows)
        EXPECT_TRUE(r.selected);
}

// The content of the file the bytes `path` name ("?" when it cannot be read).
QByteArray contentOf(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "?";
    QByteArray content;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, n);
    ::close(fd);
    return content;
}

// Makes the file the bytes `path` name with `content`.
void writeBytes(const QByteArray& path, const QByteArray& content) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(::write(fd, content.constData(), static_cast<size_t>(content.size())), content.size());
    ::close(fd);
}

// The entries under `root` as the file system names them (bytes), by their paths from `root`, each
// with its content ("" for a folder).
std::map<QByteArray, QByteArray> bytesUnder(const QByteArray& root) {
    std::map<QByteArray, QByteArray> entries;
    DIR* folder = ::opendir(root.constData());
    if (!folder)
        return entries;
    while (const dirent* e = ::readdir(folder)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = root + '/' + name;
        struct stat st {};
        ::lstat(path.constData(), &st);
        if (S_ISDIR(st.st_mode)) {
            entries[name] = {};
            for (const auto& [inner, content] : bytesUnder(path))
                entries[name + '/' + inner] = content;
        } else {
            entries[name] = contentOf(path);
        }
    }
    ::closedir(folder);
    return entries;
}

// Names written in another encoding (ISO-8859-9 bytes, as an older system wrote them on a USB stick)
// and a name with a line break are copied and moved under their own bytes, also to another file
// system, a backup goes to such a name, and the trash takes such a file; a message names them
// readably, each as one entry.
TEST_F(FileBrowserMenuTest, NamesAsTheFileSystemHasThemAreCopiedMovedBackedUpToAndTrashed) {
    const QByteArray odd = "bad\xff\xfe-latin\xe7.txt";
    const QByteArray broken = "sat\xc4\xb1r\nbir.txt";
    const std::map<QByteArray, QByteArray> tree = {
        {odd, "eski kodlama"}, {broken, "iki satır"}, {"iyi.txt", "iyi"}};
    const QByteArray source = QFile::encodeName(dir.filePath(QStringLiteral("kaynak")));
    const auto make = [&] {
        ASSERT_EQ(::mkdir(source.constData(), 0755), 0);
        ASSERT_EQ(::mkdir((source + "/agac").constData(), 0755), 0);
        for (const auto& [name, content] : tree)
            writeBytes(source + "/agac/" + name, content);
    };
    std::map<QByteArray, QByteArray> expected = {{"agac", {}}};
    for (const auto& [name, content] : tree)
        expected["agac/" + name] = content;

    const Destinations destinations(dir);
    for (const QString& destination : destinations.list()) {
        for (const MdlDosya::Operation operation : {MdlDosya::Copy, MdlDosya::Move}) {
            SCOPED_TRACE(destination.toStdString() + (operation == MdlDosya::Copy ? " copy" : " move"));
            make();
            ASSERT_TRUE(QDir().mkpath(destination));
            MdlDosya module(owner);
            module.operation = operation;
            module.destination = destination;
            module.folderList = sys::decodeName(source + "/agac");
            messages.clear();
            module.DeleteSelectedItems();
            EXPECT_TRUE(messages.empty()) << (messages.empty() ? QString() : messages[0].text);
            EXPECT_EQ(bytesUnder(QFile::encodeName(destination)), expected);
            EXPECT_EQ(bytesUnder(source).empty(), operation == MdlDosya::Move);
            ASSERT_TRUE(sys::removeEntry(destination));
            ASSERT_TRUE(sys::removeEntry(sys::decodeName(source)));
        }
    }

    // What cannot be copied is named readably, one entry a line.
    make();
    for (const QByteArray& name : {odd, broken})
        ASSERT_EQ(::chmod((source + "/agac/" + name).constData(), 0), 0);
    const QString destination = dir.filePath(QStringLiteral("hedef"));
    ASSERT_TRUE(QDir().mkpath(destination));
    MdlDosya module(owner);
    module.operation = MdlDosya::Copy;
    module.destination = destination;
    module.folderList = sys::decodeName(source + "/agac");
    messages.clear();
    const QStringList shown = asOrdinaryUser(
        {dir.path(), userData.path()}, [&] { module.DeleteSelectedItems(); }, messages);
    EXPECT_EQ(shown,
              QStringList{QStringLiteral("Şu öğeler kopyalanamadı:\n\nagac/bad\uFFFD\uFFFD-latin\uFFFD.txt\n"
                                         "agac/satır\u240Abir.txt")});
    for (const QByteArray& name : {odd, broken})
        ASSERT_EQ(::chmod((source + "/agac/" + name).constData(), 0644), 0);

    // A backup takes such a name.
    const QByteArray backup = QFile::encodeName(dir.path()) + "/yedek-\xfe\xfd.mdb";
    EXPECT_NO_THROW(db::Connection::open(folder.connectionText()).backupTo(sys::decodeName(backup)));
    EXPECT_TRUE(contentOf(backup).startsWith("SQLite format 3"));
    EXPECT_TRUE(sys::removeEntry(sys::decodeName(backup))); // a name the temporary folder cannot remove

    // The trash takes the file under its own name, and notes its path byte for byte.
    const QString data = dir.filePath(QStringLiteral("xdg"));
    const shell_test::ScopedEnv dataHome("XDG_DATA_HOME", data);
    owner.folder = sys::decodeName(source + "/agac");
    owner.rows = {
        {sys::decodeName(odd), sys::decodeName(source + "/agac/" + odd), QStringLiteral("1 KB"), true}};
    owner.selected = 0;
    answer = forms::Answer::Yes;
    messages.clear();
    us menu(owner);
    menu.command(u"purb")->trigger();
    ASSERT_EQ(messages.size(), 1u) << messages.back().text; // the question alone
    EXPECT_EQ(messages[0].text,
              QStringLiteral("Bu dosyayı Geri Dönüşüm Kutusu'na taşımak istediğinizden emin "
                             "misiniz?\n\nbad\uFFFD\uFFFD-latin\uFFFD.txt"));
    EXPECT_EQ(bytesUnder(source + "/agac").count(odd), 0u);
    const QByteArray trash = QFile::encodeName(data) + "/Trash";
    EXPECT_EQ(bytesUnder(trash + "/files"), (std::map<QByteArray, QByteArray>{{odd, "eski kodlama"}}));
    EXPECT_TRUE(contentOf(trash + "/info/" + odd + ".trashinfo")
                    .contains("\nPath=" + (source + "/agac/" + odd).toPercentEncoding("/") + '\n'));
    EXPECT_TRUE(sys::removeEntry(data)); // names the temporary folder cannot remove
}

// Names as long as the file system takes (250 bytes, Turkish letters among them; `touch` makes them)
// are copied and moved, also to another file system, exported and backed up to, and go to the trash,
// as the ordinary account: the work folders beside them and the trash's entry get shorter names of
// their own, and the trash's note keeps the whole path.
TEST_F(FileBrowserMenuTest, NamesAsLongAsTheFileSystemTakesAreCopiedMovedExportedBackedUpAndTrashed) {
    const QString stem = QString(123, QChar(0x015F)); // "ş", two bytes each
    const QString name = stem + QStringLiteral(".txt");
    ASSERT_EQ(sys::encodeName(name).size(), 250);
    const QString source = dir.filePath(QStringLiteral("kaynak"));
    makeTree(source, {{name, "uzun adlı"}, {QStringLiteral("tasinan/"), {}}});
    const Destinations destinations(dir);
    QStringList owned{dir.path(), userData.path(), folder.path()};
    for (const QString& destination : destinations.list()) {
        ASSERT_TRUE(QDir().mkpath(destination + QStringLiteral("/tasinan")));
        owned << QFileInfo(destination).absolutePath();
    }
    report::PreparedReport page;
    page.styles.push_back({});
    page.pages.push_back({QSizeF(210, 297), {}});
    const QString exported = dir.filePath(stem + QStringLiteral(".csv"));
    const QString backup = dir.filePath(stem + QStringLiteral(".mdb"));
    const QStringList shown = asOrdinaryUser(
        owned,
        [&] {
            for (const QString& destination : destinations.list()) {
                MdlDosya module(owner);
                module.operation = MdlDosya::Copy;
                module.destination = destination;
                module.fileList = source + QLatin1Char('/') + name;
                module.DeleteSelectedItems();
                makeTree(source, {{QStringLiteral("tasinan/") + name, "taşınan"}});
                module.operation = MdlDosya::Move;
                module.destination = destination + QStringLiteral("/tasinan");
                module.fileList = source + QStringLiteral("/tasinan/") + name;
                module.DeleteSelectedItems();
            }
        },
        messages);
    EXPECT_EQ(shown, QStringList());
    // The export, the backup and the trash, each saying why not where it cannot.
    bool ended = false;
    const QByteArray failures = testing_support::inOrdinaryChild(
        [&] {
            QStringList failed;
            try {
                report::CsvExport().exportTo(page, exported);
            } catch (const report::ReportError& e) {
                failed << e.message();
            }
            try {
                db::Connection::open(folder.connectionText()).backupTo(backup);
            } catch (const db::Error& e) {
                failed << QString::fromUtf8(e.what());
            }
            failed << sys::moveToTrash(source + QLatin1Char('/') + name);
            failed.removeAll(QString());
            return failed.join(QLatin1Char('\n')).toUtf8();
        },
        {}, 0, &ended);
    EXPECT_TRUE(ended);
    EXPECT_EQ(QString::fromUtf8(failures), QString());
    for (const QString& destination : destinations.list()) {
        SCOPED_TRACE(destination.toStdString());
        EXPECT_EQ(bytesUnder(sys::encodeName(destination)),
                  (std::map<QByteArray, QByteArray>{{sys::encodeName(name), "uzun adlı"},
                                                    {"tasinan", {}},
                                                    {"tasinan/" + sys::encodeName(name), "taşınan"}}));
    }
    EXPECT_TRUE(contentOf(sys::encodeName(exported)).startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(contentOf(sys::encodeName(backup)).startsWith("SQLite format 3"));
    // In the trash under a name of its own, its note beside it with the whole path.
    const QByteArray trash = sys::encodeName(userData.path()) + "/Trash";
    const auto trashed = bytesUnder(trash + "/files");
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_EQ(trashed.begin()->second, "uzun adlı");
    EXPECT_TRUE(
        contentOf(trash + "/info/" + trashed.begin()->first + ".trashinfo")
            .contains("\nPath=" + sys::encodeName(source + QLatin1Char('/') + name).toPercentEncoding("/") +
                      '\n'));
    EXPECT_EQ(bytesUnder(sys::encodeName(source)), (std::map<QByteArray, QByteArray>{{"tasinan", {}}}));
}

} // namespace
