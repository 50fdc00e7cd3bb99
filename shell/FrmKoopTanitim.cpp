/*
 * Shows and edits one institution record, chosen by the key in the ID box. The constructor builds
 * the boxes and puts 1 in the key box; formLoad then reads the matching row into the boxes, and
 * Kaydet writes them back to the row with the key that stands there at that moment. The column
 * names tie both directions together, so a new field needs a box, an entry in the load arrays and
 * an entry in the save list.
 */
#include "shell/FrmKoopTanitim.h"

#include "app/Module1.h"
#include "notes/DialogLook.h"
#include "platform/db/Errors.h"
#include "platform/forms/EnterAsTab.h"
#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Placement.h"
#include "platform/forms/SharedWindow.h"
#include "platform/forms/TextProperty.h"
#include "shell/FrmMenu1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The key in the key box as the statement's parameter: a number when it reads as one.
db::Value keyOf(const QString& text) {
    // Blanks around a number are ignored, so " 12 " becomes the number 12. Text that is not a
    // whole number, or is too large for 64 bits, is passed on as it was typed.
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? db::Value(n) : db::Value(text);
}

} // namespace

FrmKoopTanıtım::FrmKoopTanıtım() : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmKoopTanıtım"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedSize(forms::twipsToPixelsX(8220), forms::twipsToPixelsY(6315));
    setFont(notes::tahoma());

    TabControl1 = new QTabWidget(this);
    TabControl1->setGeometry(6, 6, width() - 12, height() - 12);
    TabControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    // Created without a parent because addTab gives it to the tab widget, which then owns it and,
    // through it, the boxes.
    auto* page = new QWidget;
    TabControl1->addTab(page, QStringLiteral("Kurum Kayıt       "));

    auto line = [page](const char* name, int x, int y, int w) {
        auto* box = new QLineEdit(page);
        box->setObjectName(QString::fromUtf8(name));
        box->setGeometry(x, y, w, 22);
        return box;
    };
    auto multi = [page](const char* name, int x, int y, int w, int h) {
        auto* box = new QPlainTextEdit(page);
        box->setObjectName(QString::fromUtf8(name));
        box->setGeometry(x, y, w, h);
        // Without this, Tab would insert a tab character into the text and the focus could not
        // leave the box that way.
        box->setTabChangesFocus(true);
        return box;
    };

    constexpr int L = 12;   // labels
    constexpr int B = 132;  // boxes
    constexpr int W = 150;  // single width
    // The right-hand boxes start at B + W + 92 = 374 and are W2 - W - 92 = 144 wide, so they end
    // at 518, the same right edge as the double-width boxes at B + W2. Changing one of these
    // constants moves both columns together.
    constexpr int W2 = 386; // double width
    int y = 14;
    label(QStringLiteral("Bil. Kurum Kodu :"), L, y, 118, page);
    TxtID = line("TxtID", B, y, 70);
    y += 30;
    label(QStringLiteral("Kısa Adı             :"), L, y, 118, page);
    TxtKISA_AD = line("TxtKISA_AD", B, y, W + 80);
    y += 30;
    label(QStringLiteral("Kurum Adı         :"), L, y, 118, page);
    TxtKOOP_AD = line("TxtKOOP_AD", B, y, W2);
    y += 30;
    label(QStringLiteral("Yetkilisi              :"), L, y, 118, page);
    TxtYETKILI_KISI = line("TxtYETKILI_KISI", B, y, W + 80);
    y += 30;
    label(QStringLiteral("Telefonlar          :"), L, y, 118, page);
    TxtTEL1 = line("TxtTEL1", B, y, W);
    label(QStringLiteral("Telefonlar     :"), B + W + 8, y, 80, page);
    TxtTEL2 = line("TxtTEL2", B + W + 92, y, W2 - W - 92);
    y += 30;
    label(QStringLiteral("Fax                    :"), L, y, 118, page);
    TxtFAX = line("TxtFAX", B, y, W);
    y += 30;
    label(QStringLiteral("Adres                :"), L, y, 118, page);
    TxtADRES = multi("TxtADRES", B, y, W2, 40);
    y += 48;
    label(QStringLiteral("Web Sitesi         :"), L, y, 118, page);
    TxtWEB = line("TxtWEB", B, y, W);
    label(QStringLiteral("E-Mail :"), B + W + 8, y, 80, page);
    TxtEMAIL = line("TxtEMAIL", B + W + 92, y, W2 - W - 92);
    y += 30;
    label(QStringLiteral("Not 1                 :"), L, y, 118, page);
    TxtNOT1 = multi("TxtNOT1", B, y, W, 52);
    label(QStringLiteral("Not 2  :"), B + W + 8, y, 80, page);
    TxtNOT2 = multi("TxtNOT2", B + W + 92, y, W2 - W - 92, 52);
    y += 62;
    BackstageButton7 = new QPushButton(QStringLiteral("Kaydet"), page);
    BackstageButton7->setObjectName(QStringLiteral("BackstageButton7"));
    BackstageButton7->setGeometry(B + W2 - 170, y, 80, 28);
    BackstageButton1 = new QPushButton(QStringLiteral("Kapat"), page);
    BackstageButton1->setObjectName(QStringLiteral("BackstageButton1"));
    BackstageButton1->setGeometry(B + W2 - 84, y, 80, 28);

    // The key box: white and never reached by Tab or Enter; the data boxes on the tooltip colour.
    TxtID->setText(QStringLiteral("1"));
    // Focus by click only keeps the key out of the keyboard's way, yet it can still be edited, and
    // an edited key decides which row a save writes to.
    TxtID->setFocusPolicy(Qt::ClickFocus);
    QPalette white = TxtID->palette();
    white.setColor(QPalette::Base, Qt::white);
    TxtID->setPalette(white);
    // The order here is also the Tab order, so moving an entry moves its stop: TxtEMAIL comes
    // after TxtNOT1 although it stands above it on the page. The key box is left out on purpose of
    // both the colour and the order.
    QWidget* const data[] = {TxtKISA_AD, TxtKOOP_AD, TxtYETKILI_KISI, TxtTEL1,  TxtTEL2, TxtFAX,
                             TxtADRES,   TxtWEB,     TxtNOT1,         TxtEMAIL, TxtNOT2};
    for (QWidget* box : data) {
        QPalette pal = box->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
        box->setPalette(pal);
    }
    // Tab order by tab index: the boxes, then "Kaydet" and "Kapat".
    QWidget* previous = nullptr;
    // Each call links one pair, so the chain has to be built from the front, every box following
    // the one before it.
    for (QWidget* box : data) {
        if (previous)
            setTabOrder(previous, box);
        previous = box;
    }
    setTabOrder(previous, BackstageButton7);
    setTabOrder(BackstageButton7, BackstageButton1);

    connect(BackstageButton7, &QPushButton::clicked, this, [this] { Kaydet(); });
    connect(BackstageButton1, &QPushButton::clicked, this, [this] { forms::unload(this); });
    forms::installEnterAsTab(this);
}

QLabel* FrmKoopTanıtım::label(const QString& caption, int x, int y, int w, QWidget* page) {
    auto* l = new QLabel(caption, page);
    // The label sits 3 pixels lower than the y it is given, which centres its 18 pixels roughly on
    // a box 22 high placed at the same y.
    l->setGeometry(x, y + 3, w, 18);
    return l;
}

// Sets position, icon and title first and reads the record last, so the window is presentable even
// when the database cannot be read.
void FrmKoopTanıtım::formLoad() {
    forms::placeOnScreen(*this, 1 / 1.74, 1 / 1.5, 1.0 / 3, 1.0 / 3);
    // The main window's icon and caption (the program's title until the main window is loaded).
    if (forms::isLoaded<FrmMenu1>()) {
        // Asked for only after the check above, because shared() loads a window that is not loaded
        // yet, and opening this dialog must not bring up the main window as a side effect.
        const FrmMenu1& menu = forms::shared<FrmMenu1>();
        setWindowIcon(menu.windowIcon());
        setWindowTitle(menu.windowTitle() + QStringLiteral(" - [ Kurum Kayıt ]"));
    } else {
        setWindowIcon(QApplication::windowIcon());
        setWindowTitle(QStringLiteral("Tarvolin Senet Takip - [ Kurum Kayıt ]"));
    }
    // A failure to read the record must not stop the caller: the boxes keep their design texts.
    try {
        const db::Recordset row = MainConnection().query(
            QStringLiteral("SELECT * FROM TBLKOOPERATIF_TANIMLA WHERE ID = ?"), {keyOf(TxtID->text())});
        // No row for the key is not an error: the boxes stay as they are, and a later save creates
        // the row.
        if (row.isEmpty())
            return;
        QWidget* const boxes[] = {TxtID,  TxtKISA_AD, TxtKOOP_AD, TxtYETKILI_KISI, TxtTEL1, TxtTEL2,
                                  TxtFAX, TxtADRES,   TxtWEB,     TxtEMAIL,        TxtNOT1, TxtNOT2};
        // Runs parallel to the boxes above, twelve entries each: the same index must mean the same
        // field in both. The loop takes its length from this array, so an entry added here alone
        // would read past the end of the other.
        const char* const columns[] = {"ID",  "KISA_AD", "KOOP_AD", "YETKILI_KISI", "TEL1", "TEL2",
                                       "FAX", "ADRES",   "WEB",     "EMAIL",        "NOT1", "NOT2"};
        for (size_t i = 0; i < std::size(columns); ++i) {
            const db::Value& v = row.value(QString::fromLatin1(columns[i]));
            // A null column leaves its box untouched instead of putting a text in it.
            if (!v.isNull())
                forms::setTextOf(boxes[i], v.toString());
        }
    } catch (const db::Error& e) {
        // Logged without a message box, unlike a failed save: the user has lost no input at this
        // point.
        qWarning("The institution record could not be read: %s", qPrintable(e.text()));
    }
}

QString FrmKoopTanıtım::institutionName() const {
    return TxtKOOP_AD->text();
}

// Updates the row with the shown key or adds it when there is none. Typing 2 over the 1 and saving
// therefore leaves row 1 alone and writes the boxes to row 2, which is created if need be. The
// boxes are not reloaded when the key changes. A successful save shows no message and leaves the
// window open.
void FrmKoopTanıtım::Kaydet() {
    try {
        db::Connection& connection = MainConnection();
        db::Recordset row = connection.openForUpdate(QStringLiteral("TBLKOOPERATIF_TANIMLA"),
                                                     QStringLiteral("ID = ?"), {keyOf(TxtID->text())});
        if (row.isEmpty()) {
            row.addNew();
            row.setValue(u"ID", keyOf(TxtID->text()));
        }
        row.setValue(u"ID", keyOf(TxtID->text()));
        // All eleven data fields are written, changed or not, so the row afterwards mirrors the
        // boxes.
        const std::pair<const char16_t*, QWidget*> fields[] = {
            {u"KISA_AD", TxtKISA_AD}, {u"KOOP_AD", TxtKOOP_AD}, {u"YETKILI_KISI", TxtYETKILI_KISI},
            {u"TEL1", TxtTEL1},       {u"TEL2", TxtTEL2},       {u"FAX", TxtFAX},
            {u"ADRES", TxtADRES},     {u"WEB", TxtWEB},         {u"EMAIL", TxtEMAIL},
            {u"NOT1", TxtNOT1},       {u"NOT2", TxtNOT2}};
        for (const auto& [column, box] : fields)
            row.setValue(QStringView(column), forms::textOf(box));
        // The values set above are handed to the database here; a failure in any of the steps
        // before it skips this call and ends in the message below.
        row.update();
    } catch (const db::Error& e) {
        // The boxes keep what was typed, so the user can press the button again after the message.
        const forms::ErrorInfo info = forms::describeError(e);
        forms::msgBox(
            forms::failureMessage(
                QStringLiteral("Kurum kaydı yapılamadı."),
                QStringLiteral("Hata Numarası : %1\n%2").arg(info.number).arg(forms::describeCause(e)),
                forms::retryAdvice()),
            forms::Buttons::Ok, forms::Icon::Critical);
    }
}

void FrmKoopTanıtım::closeEvent(QCloseEvent* event) {
    event->accept();
    // The title bar's close button thus ends the same way as "Kapat", by unloading the window and
    // not merely hiding it.
    forms::unload(this);
}
