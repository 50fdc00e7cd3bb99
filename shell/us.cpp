/*
 * Builds the two menus once and routes their commands to the owner window, the MdlDosya module or
 * the system's trash. Open, Open in Windows Explorer, Delete and Send to Recycle Bin ask
 * listActive() for their target: rows of the list view when it is active, otherwise the selected
 * tree node. Delete fills the module's folder list, file list and operation before it calls
 * DeleteSelectedItems, so that order has to stay.
 */
#include "shell/us.h"

#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/FileTree.h"
#include "platform/sys/Trash.h"

#include <QFileInfo>
#include <QMenu>
#include <QTimer>

// The owner is kept by reference and the menu handlers use it at each click, so it must outlive
// this widget.
us::us(FileBrowserOwner& owner) : owner_(owner), module_(owner) {
    setObjectName(QStringLiteral("us"));
    brisanje = new QMenu(QStringLiteral("brisanje"), this);
    obr = brisanje->addAction(QStringLiteral("Delete"));
    purb = brisanje->addAction(QStringLiteral("Send to Recycle Bin"));

    izbor = new QMenu(QStringLiteral("izbor"), this);
    pregled = izbor->addMenu(QStringLiteral("pregled"));
    izvjestaj = pregled->addAction(QStringLiteral("Details"));
    male_ikone = pregled->addAction(QStringLiteral("Small Icons"));
    lista = pregled->addAction(QStringLiteral("List"));
    ikone = pregled->addAction(QStringLiteral("Icons"));
    otvori = izbor->addAction(QStringLiteral("Open"));
    izbor->addSeparator();
    olue = izbor->addAction(QStringLiteral("Open in Windows Explorer"));
    izbor->addSeparator();
    izrezi = izbor->addAction(QStringLiteral("Cut"));
    kopiraj = izbor->addAction(QStringLiteral("Copy"));
    nalijepi = izbor->addAction(QStringLiteral("Paste"));
    izbor->addSeparator();
    obriši = izbor->addAction(QStringLiteral("Delete"));
    izbor->addSeparator();
    p_ime = izbor->addAction(QStringLiteral("Rename"));
    izbor->addSeparator();
    o_sve = izbor->addAction(QStringLiteral("Select All"));
    izbor->addSeparator();
    svojstva = izbor->addAction(QStringLiteral("Properties"));

    // The window's timer: its tick does nothing, so it is never started.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1);

    // The mode numbers do not follow the menu order: Details is 3, Small Icons 1, List 2 and Icons
    // 0.
    connect(izvjestaj, &QAction::triggered, this, [this] { owner_.setDisplayMode(3); });
    connect(male_ikone, &QAction::triggered, this, [this] { owner_.setDisplayMode(1); });
    connect(lista, &QAction::triggered, this, [this] { owner_.setDisplayMode(2); });
    connect(ikone, &QAction::triggered, this, [this] { owner_.setDisplayMode(0); });
    connect(otvori, &QAction::triggered, this, &us::otvori_Click);
    connect(olue, &QAction::triggered, this, &us::olue_Click);
    connect(izrezi, &QAction::triggered, this, [this] { owner_.cut_d(); });
    connect(kopiraj, &QAction::triggered, this, [this] { owner_.copy_d(); });
    connect(nalijepi, &QAction::triggered, this, [this] { owner_.paste_d(); });
    connect(svojstva, &QAction::triggered, this, [this] { owner_.svojstva_(); });
    connect(obriši, &QAction::triggered, this, &us::obriši_Click);
    connect(obr, &QAction::triggered, this, &us::obriši_Click);
    connect(purb, &QAction::triggered, this, &us::purb_Click);
    connect(p_ime, &QAction::triggered, this, [this] { owner_.editSelectedLabel(); });
    connect(o_sve, &QAction::triggered, this, [this] { owner_.selectAllRows(); });
}

void us::otvori_Click() {
    if (listActive()) {
        const int r = owner_.selectedRow();
        if (r < 0)
            return;
        const FileBrowserRow row = owner_.row(r);
        // Two trailing blanks in subItem2 mark a folder row. A folder goes through the owner's
        // double-click handling, while a file is opened by the path in its key.
        if (row.subItem2.endsWith(QStringLiteral("  ")))
            owner_.lvdblclck();
        else
            MdlDosya::ShellOpen(row.key, owner_.ownerWindow());
        return;
    }
    // For a tree node opening means expanding; a node that is already expanded stays so.
    if (!owner_.isSelectedNodeExpanded())
        owner_.expandSelectedNode();
}

void us::olue_Click() {
    // The folder opens in the file manager; the desktop offers no way to select the file in it.
    if (!listActive()) {
        MdlDosya::ShellOpen(owner_.selectedNodeFullPath(), owner_.ownerWindow());
        return;
    }
    const int r = owner_.selectedRow();
    if (r < 0)
        return;
    const FileBrowserRow row = owner_.row(r);
    const bool folder = row.subItem2.endsWith(QStringLiteral("  "));
    // A file's path is cut after its last slash, so "/home/a/x.txt" opens "/home/a/". A folder's
    // key is used whole.
    const QString path = folder ? row.key : row.key.left(row.key.lastIndexOf(QLatin1Char('/')) + 1);
    MdlDosya::ShellOpen(path, owner_.ownerWindow());
}

void us::obriši_Click() {
    // The question comes before the selection is read, so it is asked even with no row selected.
    // An answer other than Yes leaves the module's fields as they were.
    if (forms::msgBox(QStringLiteral("Potvrdi brisanje?"), forms::Buttons::YesNo, forms::Icon::None,
                      QStringLiteral("Brisanje")) != forms::Answer::Yes)
        return;
    if (listActive()) {
        module_.folderList = module_.SelectedPaths1();
        module_.fileList = module_.SelectedPaths2();
        module_.operation = MdlDosya::Delete;
        module_.DeleteSelectedItems();
        return;
    }
    const QString path = owner_.selectedNodeFullPath();
    module_.folderList = path;
    // The module's lists are fields that outlive one command. Without the clearing, files put
    // there by an earlier list view deletion could be deleted along with this folder.
    module_.fileList.clear();
    module_.operation = MdlDosya::Delete;
    // Moves the selection to the parent, "/home/a" for "/home/a/b", so that the tree does not stay
    // on a node about to disappear. The path is held in a local because the selected node is
    // another one from here on.
    owner_.selectNode(path.left(path.lastIndexOf(QLatin1Char('/'))));
    module_.DeleteSelectedItems();
}

void us::purb_Click() {
    QString path = owner_.selectedNodeFullPath();
    if (listActive()) {
        const int r = owner_.selectedRow();
        if (r < 0)
            return;
        // The list row gives only its text, so the tree node supplies the folder: "/home/a" and
        // "x.txt" become "/home/a/x.txt".
        path += QLatin1Char('/') + owner_.row(r).text;
    }
    // As the desktop's own operation does, the entry goes only after a question.
    const bool folder = sys::isFolder(path);
    // Used in the texts only; the move itself gets the full path.
    const QString shown = sys::shownName(QFileInfo(path).fileName());
    const QString question =
        (folder ? QStringLiteral("Bu klasörü Geri Dönüşüm Kutusu'na taşımak istediğinizden emin misiniz?")
                : QStringLiteral("Bu dosyayı Geri Dönüşüm Kutusu'na taşımak istediğinizden emin misiniz?")) +
        QStringLiteral("\n\n") + shown;
    const QString title = folder ? QStringLiteral("Klasörü Sil") : QStringLiteral("Dosyayı Sil");
    if (forms::msgBox(question, forms::Buttons::YesNo, forms::Icon::Question, title) != forms::Answer::Yes)
        return;
    // Tried once; what keeps the entry from the trash is told, and the entry stays where it was.
    const QString why = sys::moveToTrash(path);
    // An empty text means that the move succeeded, and success is not announced.
    if (!why.isEmpty())
        forms::msgBox(
            forms::failureMessage(
                QStringLiteral("'%1' Geri Dönüşüm Kutusu'na taşınamadı; yerinde duruyor.").arg(shown), why),
            forms::Buttons::Ok, forms::Icon::Exclamation, title);
}
