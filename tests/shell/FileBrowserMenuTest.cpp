// The file-browser context menu and its file routines, on an owner window made for the test over a
// temporary folder.

#include "platform/sys/FileTree.h"
#include "shell/MdlDosya.h"
#include "shell/us.h"
#include "tests/shell/FileWorker.h"
#include "tests/shell/ShellFixture.h"

#include <map>
#include <memory>
#include <QCryptographicHash>
#include <QMenu>
#include <sys/stat.h>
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
    menu.obriši->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Potvrdi brisanje?"));
    EXPECT_EQ(messages[0].title, QStringLiteral("Brisanje"));
    EXPECT_EQ(messages[0].buttons, forms::Buttons::YesNo);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("a.txt"))));

    answer = forms::Answer::Yes;
    menu.obr->trigger();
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
    menu.obriši->trigger();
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
    menu.obriši->trigger();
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
    const auto entries = [](const QString& root) {
        QStringList names;
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QDir(root).relativeFilePath(it.next());
        names.sort();
        return names;
    };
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
        EXPECT_EQ(entries(copy), entries(source));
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

// A move to another file system cut off in the middle (the worker is killed as it writes) leaves
// nothing under the final name and the original whole; the move then goes through.
TEST_F(FileBrowserMenuTest, AMoveToAnotherFileSystemCutOffMidwayLeavesNoHalfFile) {
    const Destinations destinations(dir);
    if (destinations.list().size() < 2)
        GTEST_SKIP() << "no second file system here";
    const QString destination = destinations.list().at(1);
    ASSERT_TRUE(QDir().mkpath(destination));
    const QString file = dir.filePath(QStringLiteral("buyuk.bin"));
    QByteArray content(4 << 20, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 + i / 4096);
    write(file, content);
    const QString moved = destination + QStringLiteral("/buyuk.bin");

    const shell_test::WorkerEnd end = shell_test::runFileWorker(QStringLiteral("kill:%1").arg(512 << 10),
                                                                {QStringLiteral("move"), file, destination});
    ASSERT_TRUE(end.killed);
    EXPECT_FALSE(sys::entryExists(moved));
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), content);
    original.close();

    MdlDosya module(owner);
    module.operation = MdlDosya::Move;
    module.destination = destination;
    module.fileList = file;
    module.DeleteSelectedItems();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(sys::entryExists(file));
    QFile result(moved);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), content);
}

TEST_F(FileBrowserMenuTest, SendToRecycleBinAsksFirstAndNeedsARowInTheList) {
    // The trash of this test lives beside its files.
    const shell_test::ScopedEnv data("XDG_DATA_HOME", dir.filePath(QStringLiteral("xdg")));
    us menu(owner);
    const auto before = snapshot(dir.path());

    // The list is active and no row is selected: nothing happens, not even a question.
    owner.selected = -1;
    menu.purb->trigger();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(snapshot(dir.path()), before);

    // "Hayır" changes nothing.
    owner.selected = 1; // a.txt
    answer = forms::Answer::No;
    menu.purb->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(
        messages[0].text,
        QStringLiteral("Bu dosyayı Geri Dönüşüm Kutusu'na taşımak istediğinizden emin misiniz?\n\na.txt"));
    EXPECT_EQ(messages[0].title, QStringLiteral("Dosyayı Sil"));
    EXPECT_EQ(messages[0].buttons, forms::Buttons::YesNo);
    EXPECT_EQ(snapshot(dir.path()), before);

    // "Evet" sends the row's entry to the trash.
    answer = forms::Answer::Yes;
    menu.purb->trigger();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.txt"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("b.txt"))));

    // A folder is asked about as a folder.
    messages.clear();
    owner.selected = 0; // klasor
    answer = forms::Answer::No;
    menu.purb->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Klasörü Sil"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("klasor"))).isDir());
}

TEST_F(FileBrowserMenuTest, TheOtherItemsAskTheOwner) {
    us menu(owner);
    EXPECT_EQ(menu.izbor->title(), QStringLiteral("izbor"));
    EXPECT_EQ(menu.brisanje->title(), QStringLiteral("brisanje"));
    const std::pair<QAction*, int> modes[] = {
        {menu.izvjestaj, 3}, {menu.male_ikone, 1}, {menu.lista, 2}, {menu.ikone, 0}};
    for (const auto& [action, mode] : modes) {
        action->trigger();
        EXPECT_EQ(owner.mode, mode) << action->text();
    }
    for (QAction* a : {menu.izrezi, menu.kopiraj, menu.nalijepi, menu.svojstva, menu.p_ime})
        a->trigger();
    EXPECT_EQ(owner.calls,
              (QStringList{QStringLiteral("cut_d"), QStringLiteral("copy_d"), QStringLiteral("paste_d"),
                           QStringLiteral("svojstva_"), QStringLiteral("edit")}));
    owner.selected = 0; // a folder row: the owner opens it
    menu.otvori->trigger();
    EXPECT_EQ(owner.calls.last(), QStringLiteral("lvdblclck"));
    owner.active = QStringLiteral("tv");
    menu.otvori->trigger();
    EXPECT_TRUE(owner.expanded);
    for (auto& r : owner.rows)
        r.selected = false;
    owner.active = QStringLiteral("lv");
    menu.o_sve->trigger();
    for (const auto& r : owner.rows)
        EXPECT_TRUE(r.selected);
}

} // namespace
