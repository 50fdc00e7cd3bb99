#pragma once
// The file-browser context menu: two pop-up menus for an owner window's list view "lv" and tree
// view "tv" (see MdlDosya.h). Nothing in the program opens it.
//
// "Delete" and "Send to Recycle Bin" act only after the user answers Yes to their question; with the
// list view active and no row selected "Send to Recycle Bin" does nothing.
//
//   brisanje: "Delete", "Send to Recycle Bin"
//   izbor:    "pregled" (Details, Small Icons, List, Icons), Open, Open in Windows Explorer, Cut,
//             Copy, Paste, Delete, Rename, Select All, Properties
//
// The menus and their commands are the window's own; each carries its name as its object name.

#include "shell/MdlDosya.h"

#include <QWidget>

class QAction;
class QMenu;
class QTimer;

class us : public QWidget {
    Q_OBJECT
public:
    explicit us(FileBrowserOwner& owner);

    MdlDosya& module() { return module_; }

    void otvori_Click();
    void olue_Click();
    void obriši_Click(); // "Delete" of both menus
    void purb_Click();

private:
    QMenu* brisanje;
    QAction* obr;  // "Delete"
    QAction* purb; // "Send to Recycle Bin"
    QMenu* izbor;
    QMenu* pregled;
    QAction* izvjestaj;  // "Details"
    QAction* male_ikone; // "Small Icons"
    QAction* lista;      // "List"
    QAction* ikone;      // "Icons"
    QAction* otvori;     // "Open"
    QAction* olue;       // "Open in Windows Explorer"
    QAction* izrezi;     // "Cut"
    QAction* kopiraj;    // "Copy"
    QAction* nalijepi;   // "Paste"
    QAction* obriši;     // "Delete"
    QAction* p_ime;      // "Rename"
    QAction* o_sve;      // "Select All"
    QAction* svojstva;   // "Properties"
    QTimer* Timer1;      // its tick does nothing

    bool listActive() const { return owner_.activeControlName() == QLatin1String("lv"); }
    FileBrowserOwner& owner_;
    MdlDosya module_;
};
