/*
 * Edits the order and visibility of another grid's columns on a copy. DtSet, which must run before
 * the window is shown, turns each column into a row of Dt1 holding its caption, a visible flag and
 * its number in the grid. The buttons change only Dt1, and CmdTamam_Click writes the result back
 * by that number. The target is held weakly, so a grid destroyed meanwhile reads as null.
 */
#include "notes/FrmClmSet.h"

#include "notes/FormActivation.h"
#include "notes/MainStore.h"
#include "platform/forms/EnterPressesButton.h"
#include "platform/forms/Placement.h"
#include "platform/forms/SharedWindow.h"
#include "platform/grid/Grid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

FrmClmSet::FrmClmSet() : QDialog(nullptr) {
    setObjectName(QStringLiteral("FrmClmSet"));
    setWindowTitle(QStringLiteral("Sütun Ayarları"));
    setFixedSize(360, 330);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setGeometry(8, 8, 236, 314);
    Dt1 = new grid::Grid(Frame1);
    Dt1->setObjectName(QStringLiteral("Dt1"));
    Dt1->setGeometry(4, 4, 228, 306);
    Dt1->setColumns({
        {QStringLiteral("Alan"), QStringLiteral("Sütun Adı"), grid::DisplayType::Text, 1900, false, true},
        {QStringLiteral("Gor"), QStringLiteral("Görüntüle"), grid::DisplayType::YesNo, 1100, false, false},
        {QStringLiteral("No"), QString(), grid::DisplayType::Text, 600, true, true},
    });

    auto button = [this](const char* name, const QString& caption, int y) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Without this, Qt would let Enter in the list press one of the dialog's buttons.
        b->setAutoDefault(false);
        b->setGeometry(252, y, 100, 28);
        return b;
    };
    CmdYuk = button("CmdYuk", QStringLiteral("Yukarı Taşı"), 12);
    CmdYuk->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    CmdAs = button("CmdAs", QStringLiteral("Aşağı Taşı"), 44);
    CmdAs->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    CmdGor = button("CmdGor", QStringLiteral("Göster"), 92);
    CmdGor->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    CmdGorme = button("CmdGorme", QStringLiteral("Gizli"), 124);
    CmdGorme->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    CmdTamam = button("CmdTamam", QStringLiteral("Tamam"), 254);
    CmdKapat = button("CmdKapat", QStringLiteral("Çıkış"), 290);

    connect(CmdYuk, &QPushButton::clicked, this, [this] { CmdYuk_Click(); });
    connect(CmdAs, &QPushButton::clicked, this, [this] { CmdAs_Click(); });
    auto setVisibility = [this](bool visible) {
        // Row 0 means that no row is current. Only Dt1's flag changes here; the target grid waits
        // for "Tamam".
        const int r = Dt1->currentRow();
        if (r > 0)
            Dt1->setCell(r, 2, visible);
    };
    connect(CmdGor, &QPushButton::clicked, this, [setVisibility] { setVisibility(true); });
    connect(CmdGorme, &QPushButton::clicked, this, [setVisibility] { setVisibility(false); });
    connect(CmdTamam, &QPushButton::clicked, this, [this] { CmdTamam_Click(); });
    connect(CmdKapat, &QPushButton::clicked, this, [this] { forms::unload(this); });
    forms::pressFocusedButtonWithEnter(this);
}

void FrmClmSet::formLoad() {
    forms::placeOnScreen(*this, 0.5, 0.5, 1.22 / 2, 0.5);
    setWindowIcon(QApplication::windowIcon());
}

void FrmClmSet::DtSet(const QString& formName, grid::Grid* target) {
    ProFormAd = formName;
    PrmDtObject = target;
    if (!target)
        return;
    // The columns in the order the grid shows them.
    std::vector<int> order;
    // The grid gives a position for a column, so the reverse is searched. If columns 1, 2 and 3
    // stand at positions 2, 3 and 1, the order becomes 3, 1, 2.
    for (int position = 1; position <= target->columnCount(); ++position) {
        for (int c = 1; c <= target->columnCount(); ++c) {
            if (target->columnDisplayPosition(c) == position)
                order.push_back(c);
        }
    }
    std::vector<grid::GridModel::Row> rows;
    for (int r = 1; r <= Dt1->rowCount(); ++r)
        rows.push_back({Dt1->cell(r, 1), Dt1->cell(r, 2), Dt1->cell(r, 3)});
    // The third cell carries the column's number, not its position; it is what ties a row to its
    // column after the rows have been moved.
    for (int c : order)
        rows.push_back({target->column(c).caption, !target->isColumnHidden(c), c});
    Dt1->setRows(std::move(rows));
}

// Turns a display position back into a row number by trying each row; 0 means that no row stands
// there.
int FrmClmSet::rowAtPosition(int position) const {
    for (int r = 1; r <= Dt1->rowCount(); ++r) {
        if (Dt1->rowDisplayPosition(r) == position)
            return r;
    }
    return 0;
}

void FrmClmSet::moveRow(int step) {
    const int r = Dt1->currentRow();
    if (Dt1->rowCount() <= 2 || r == 0)
        return;
    const int position = Dt1->rowDisplayPosition(r);
    // At the top, position 1 with step -1 gives 0 and nothing moves; the bottom end is guarded in
    // the same way.
    if (position + step < 1 || position + step > Dt1->rowCount())
        return;
    Dt1->setRowDisplayPosition(r, position + step);
    // The move changes the row's display position while r still names it, so the selection follows
    // and repeated clicks carry the same row further.
    Dt1->setCurrentRow(r);
}

void FrmClmSet::CmdYuk_Click() {
    moveRow(-1);
}

void FrmClmSet::CmdAs_Click() {
    moveRow(+1);
}

void FrmClmSet::CmdTamam_Click() {
    // A failure ends the handler at once: columns handled before it keep their new settings and
    // the window stays open.
    try {
        // This comes before any column is touched, so if it throws, the grid is still unchanged.
        notes::ReopenMainStore();
        if (!PrmDtObject)
            return;
        const int count = PrmDtObject->columnCount();
        // Positions are filled from left to right. Rows holding the numbers 3, 1, 2 put column 3
        // at position 1, column 1 at 2 and column 2 at 3.
        for (int position = 1; position <= count; ++position) {
            const int row = rowAtPosition(position);
            if (row == 0)
                return;
            const int n = static_cast<int>(Dt1->cell(row, 3).toInt());
            PrmDtObject->setColumnDisplayPosition(n, position);
            PrmDtObject->setColumnHidden(n, !grid::GridModel::truthOf(Dt1->cell(row, 2)));
        }
    } catch (const std::exception&) {
        return;
    }
    forms::unload(this);
}

// Escape ends up here in a QDialog; it unloads the window just as "Çıkış" does, with nothing
// written to the grid.
void FrmClmSet::reject() {
    forms::unload(this);
}

void FrmClmSet::closeEvent(QCloseEvent* event) {
    event->accept();
    forms::unload(this);
}

void ShowColumnSettings(const QString& ProFormAd, grid::Grid* PrmDtObject) {
    try {
        FrmClmSet& window = forms::shared<FrmClmSet>();
        window.DtSet(ProFormAd, PrmDtObject);
        // This returns when the window has closed, by which time it may be unloaded, so the
        // reference must not be used afterwards.
        notes::showModal(&window);
    } catch (const std::exception&) {
    }
}
