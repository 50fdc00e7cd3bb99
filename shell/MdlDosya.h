#pragma once
// The file routines behind the file-browser context menu (us): open a file with its program, list the
// selected entries, and move, copy or delete them with progress texts in the owner's status bar.
//
// The browser itself is not part of the program: the routines work on an owner window that provides
// a list view "lv" and a tree view "tv" through FileBrowserOwner. Nothing in the program opens the
// menu or calls the routines.

#include <QList>
#include <QString>

class QWidget;

// One row of the owner's list view. A folder row's second sub-item ends in two blanks.
struct FileBrowserRow {
    QString text;     // the entry's name
    QString key;      // its full path
    QString subItem2; // the second sub-item (size column; "  " ends it for a folder)
    bool selected = false;
};

// What the menu needs of its owner window.
class FileBrowserOwner {
public:
    virtual ~FileBrowserOwner() = default;
    // "lv" or "tv": the view that has the focus.
    virtual QString activeControlName() const = 0;
    virtual QWidget* ownerWindow() const = 0;

    // The list view.
    virtual int rowCount() const = 0;
    virtual FileBrowserRow row(int index) const = 0;
    // The selected (focused) row, -1 for none.
    virtual int selectedRow() const = 0;
    virtual void selectAllRows() = 0;
    // 0 icons, 1 small icons, 2 list, 3 details.
    virtual void setDisplayMode(int mode) = 0;
    // Starts editing the label of the selected entry of the active view.
    virtual void editSelectedLabel() = 0;

    // The tree view: the selected node's key and full path (the shown folder).
    virtual QString selectedNodeKey() const = 0;
    virtual QString selectedNodeFullPath() const = 0;
    virtual bool isSelectedNodeExpanded() const = 0;
    virtual void expandSelectedNode() = 0;
    // Selects the node of `path`.
    virtual void selectNode(const QString& path) = 0;

    // The first pane of the owner's status bar.
    virtual void setStatusText(const QString& text) = 0;

    // The owner's own routines.
    virtual void lvdblclck() = 0;
    virtual void cut_d() = 0;
    virtual void copy_d() = 0;
    virtual void paste_d() = 0;
    virtual void svojstva_() = 0;
    virtual void osvjezi_11() = 0;
};

class MdlDosya {
public:
    enum Operation : qint16 { Move = 0, Copy = 1, Delete = 2 };
    // The separator of the path lists (the character with code 1).
    static const QChar ListSeparator;

    explicit MdlDosya(FileBrowserOwner& owner) : owner_(owner) {}

    // Opens `path` with the program the desktop associates with it; a failure is ignored.
    static void ShellOpen(const QString& path, QWidget* owner);
    // The selected folder rows (SelectedPaths1) or file rows (SelectedPaths2), each as the tree's
    // selected key, "/", the row's text; joined by the list separator.
    QString SelectedPaths1() const;
    QString SelectedPaths2() const;
    // Carries out `operation` on the folder list and the file list (into `destination` for a move or
    // a copy), then asks the owner to refresh its views. Nothing is ever lost on the way (see
    // platform/sys/FileTree.h): links are moved, copied and deleted as links, never followed; an entry
    // copied or moved onto itself, or a folder into one of its own folders, stays as it is; a copy
    // replaces an existing file of its name only once the new copy is whole; a database the program
    // has open is copied whole through the data layer, its -wal and -shm files not (db::copyFile,
    // which never drops the open database's locks). A move never replaces
    // anything: when any of its names stands in the destination already, nothing is moved and a
    // message names them. A move takes each entry whole or leaves it as it was. A move or copy that
    // could not take everything ends with one message naming what stayed: the entries not moved and
    // the entries inside them that could not be copied, the entries a move could not remove from
    // their old place, the entries a copy could not copy; a name that is no UTF-8 (an older
    // system's) shows with a replacement character and a name with a line break in it as one entry
    // (sys::shownName), while every entry is taken under its own name, byte for byte. A move or
    // copy, a refused one too, first removes what the user's killed work left, as far as its
    // records prove it, once for the whole operation (sys::removeProvedLeftovers).
    void DeleteSelectedItems();

    QString folderList;
    QString fileList;
    QString destination;
    qint16 operation = Move;

private:
    QString selectedPaths(bool folders) const;
    // The entry's name in the destination.
    QString targetOf(const QString& path) const;
    // Moves the entries into the destination; the message naming what stood there already and what
    // stayed, if anything did.
    QString moveAll(const QStringList& entries) const;
    // Copies the entries into the destination; the message naming what could not be copied, if
    // anything.
    QString copyAll(const QStringList& entries) const;
    FileBrowserOwner& owner_;
};
