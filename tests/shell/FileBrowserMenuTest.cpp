// The file-browser context menu and its file routines, on an owner window made for the test over a
// temporary folder.

#include "shell/MdlDosya.h"
#include "shell/us.h"
#include "tests/shell/ShellFixture.h"

#include <map>
#include <QMenu>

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
