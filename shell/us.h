#pragma once
// The file-browser context menu: two pop-up menus for an owner window's list view "lv" and tree
// view "tv" (see MdlDosya.h). Nothing in the program opens it.
//
// "Delete" and "Send to Recycle Bin" act only after the user answers Yes to their question; with the
// list view active and no row selected "Send to Recycle Bin" does nothing. An entry that cannot go to
// the trash (sys::moveToTrash) stays where it was, and a message says why.
//
//   brisanje: "Delete", "Send to Recycle Bin"
//   izbor:    "pregled" (Details, Small Icons, List, Icons), Open, Open in Windows Explorer, Cut,
//             Copy, Paste, Delete, Rename, Select All, Properties
//
// The menus and their commands are the window's own; the owner window and tests reach them by their
// names through menu() and command().

#include "shell/MdlDosya.h"

#include <QStringView>
#include <QWidget>
#include <utility>

class QAction;
class QMenu;
class QTimer;

class us : public QWidget {
    Q_OBJECT
public:
    explicit us(FileBrowserOwner& owner);

    MdlDosya& module() { return module_; }

    // A menu by its name (brisanje, izbor, pregled); none for another name.
    QMenu* menu(QStringView name) const;
    // A command of the menus by its name (obr, purb, izvjestaj, male_ikone, lista, ikone, otvori, olue,
    // izrezi, kopiraj, nalijepi, obriši, p_ime, o_sve, svojstva); none for another name.
    QAction* command(QStringView name) const;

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

inline QMenu* us::menu(QStringView name) const {
    const std::pair<QStringView, QMenu*> menus[] = {
        {u"brisanje", brisanje}, {u"izbor", izbor}, {u"pregled", pregled}};
    for (const auto& [n, m] : menus)
        if (n == name)
            return m;
    return nullptr;
}

inline QAction* us::command(QStringView name) const {
    const std::pair<QStringView, QAction*> commands[] = {
        {u"obr", obr},       {u"purb", purb},       {u"izvjestaj", izvjestaj}, {u"male_ikone", male_ikone},
        {u"lista", lista},   {u"ikone", ikone},     {u"otvori", otvori},       {u"olue", olue},
        {u"izrezi", izrezi}, {u"kopiraj", kopiraj}, {u"nalijepi", nalijepi},   {u"obriši", obriši},
        {u"p_ime", p_ime},   {u"o_sve", o_sve},     {u"svojstva", svojstva}};
    for (const auto& [n, a] : commands)
        if (n == name)
            return a;
    return nullptr;
}
