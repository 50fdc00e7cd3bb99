/*
 * Builds a page for managing the program's user accounts and for starting a backup, and handles
 * its clicks. The number box ties the parts together: it holds the key that a save writes to, and
 * it is filled either with the next key or, by a double click in the list, with an existing
 * account's key. The constructor only creates and connects widgets, so formLoad has to run before
 * the page shows pictures, contact lines or accounts. Saving and deleting go straight to the users
 * table and then read the list again. Database errors are caught in the handlers and shown as a
 * warning.
 */
#include "shell/FrmYardim.h"

#include "app/Mdlgnl.h"
#include "app/Module1.h"
#include "platform/db/Errors.h"
#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/SharedWindow.h"
#include "platform/grid/Grid.h"
#include "platform/sys/InstallConfig.h"
#include "platform/sys/LoginPassword.h"
#include "platform/sys/ProgramFolder.h"
#include "shell/frmBackupDatabase.h"
#include "shell/FrmMenu1.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString Warning = QStringLiteral("Uyarı");

// The object name need not be unique. It marks a kind of label, and formLoad finds the contact
// lines through the name they share, so renaming one here means changing that search as well.
QLabel* styledLabel(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}

QPixmap picture(const QString& relative) {
    // A missing or unreadable picture leaves its image empty.
    return QPixmap(sys::programPath(relative));
}

} // namespace

FrmYardım::FrmYardım() {
    setObjectName(QStringLiteral("PageRoot"));
    setWindowTitle(QStringLiteral("Tarvolin Güvenlik"));
    // Lets a style sheet paint the background of a plain widget subclass; the white palette set
    // below serves when no style sheet does.
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(24, 18, 24, 14);
    outer->setHorizontalSpacing(18);
    outer->setVerticalSpacing(10);

    // The left column: title and the three backstage buttons with their headings.
    auto* left = new QVBoxLayout;
    left->setSpacing(14);
    left->addWidget(styledLabel(QStringLiteral("Tarvolin Güvenlik"), "PageTitle", this));
    // The button is taken as a reference to the member pointer, so the call fills the member
    // itself and the connections at the end of the constructor can use it. The column layout is
    // captured by value, being only a pointer.
    auto addEntry = [this, left](commandbars::BackstageButton*& button, const char* name,
                                 const QString& caption, const QString& heading, const QString& description,
                                 const QString& image) {
        button = new commandbars::BackstageButton(this, commandbars::BackstageButton::Tile);
        button->setObjectName(QString::fromLatin1(name));
        button->setTitle(caption);
        button->setImage(picture(image));
        // One entry: the button with its heading and description at its right, as tall as the button.
        auto* entry = new QWidget(this);
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(button, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(styledLabel(heading, "PageHeading", this));
        texts->addWidget(styledLabel(description, "PageDescription", this));
        texts->addStretch(1);
        row->addLayout(texts, 1);
        // The height follows the button, not the texts, so the entries keep an even spacing; the 4
        // extra pixels leave a little room below the button.
        entry->setFixedHeight(button->sizeHint().height() + 4);
        left->addWidget(entry);
    };
    addEntry(btnProtectDocument, "btnProtectDocument", QStringLiteral("Kullanıcı  Tanımları"),
             QStringLiteral("Kullanıcı İşlemleri"),
             QStringLiteral("Tarvolin Programına Yeni Kullanıcı Ekle ve Şifre İşlemleri"),
             QStringLiteral("Resimler/kullanici_tanim.png"));
    addEntry(btnCheckForIssues, "btnCheckForIssues", QStringLiteral("Kullanıcı Yetkileri"),
             QStringLiteral("Kullanıcı Yetkileri"), QStringLiteral("Kayıtlı Kullanıcıların Yetki Verilmesi"),
             QStringLiteral("Resimler/kullanici_yetki.png"));
    addEntry(btnManageVersions, "btnManageVersions", QStringLiteral("Yedek Al"), QStringLiteral("Yedekleme"),
             QStringLiteral("Sistem Verilerini Yedekler"), QStringLiteral("Resimler/yedek_al.png"));
    left->addStretch();
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(360);
    outer->addWidget(leftBox, 0, 0);

    lblBackstageSeparator4 = new QFrame(this);
    lblBackstageSeparator4->setObjectName(QStringLiteral("PageSeparator"));
    lblBackstageSeparator4->setFrameShape(QFrame::VLine);
    lblBackstageSeparator4->setFrameShadow(QFrame::Plain);
    // Spans two rows so that the line runs on beside the supplier's details in row 1.
    outer->addWidget(lblBackstageSeparator4, 0, 1, 2, 1);

    // The right-hand area: picture panel or editing panel.
    panels = new QStackedWidget(this);
    panels->setObjectName(QStringLiteral("panels"));
    fraCM = new QFrame(panels);
    fraCM->setObjectName(QStringLiteral("fraCM"));
    auto* pictureLayout = new QVBoxLayout(fraCM);
    picFile = new QLabel(fraCM);
    picFile->setObjectName(QStringLiteral("picFile"));
    picFile->setAlignment(Qt::AlignCenter);
    pictureLayout->addWidget(picFile);

    PnlFrame1 = new QWidget(panels);
    PnlFrame1->setObjectName(QStringLiteral("PnlFrame1"));
    auto* edit = new QGridLayout(PnlFrame1);
    edit->setContentsMargins(0, 0, 0, 0);
    edit->setHorizontalSpacing(12);
    ShortcutCaption3 = new QLabel(QStringLiteral("Yeni Kullanıcı Ekle"), PnlFrame1);
    ShortcutCaption3->setObjectName(QStringLiteral("CaptionBar"));
    edit->addWidget(ShortcutCaption3, 0, 0, 1, 2);

    GroupBox4 = new QGroupBox(QStringLiteral(" Kullanıcı Bilgileri :"), PnlFrame1);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* boxes = new QGridLayout(GroupBox4);
    boxes->setVerticalSpacing(6);
    auto* note =
        styledLabel(QStringLiteral("Programı Kullana Bilmesi İçin Kullanıcı Adı ve Şifre Oluşturulur"),
                    "PageNote", GroupBox4);
    boxes->addWidget(note, 0, 0, 1, 3);
    // Read-only because a save takes its key from this text: it changes through nextKey or a
    // double click in the list, not by typing. The starting "0" is also the number nextKey hands
    // over on its first call.
    EC_BIL_KODU = new QLineEdit(QStringLiteral("0"), GroupBox4);
    EC_BIL_KODU->setObjectName(QStringLiteral("EC_BIL_KODU"));
    EC_BIL_KODU->setReadOnly(true);
    EC_BIL_KODU->setAlignment(Qt::AlignCenter);
    EC_BIL_KODU->setMaximumWidth(80);
    Kullanici = new QLineEdit(GroupBox4);
    Kullanici->setObjectName(QStringLiteral("Kullanici"));
    Sifre = new QLineEdit(GroupBox4);
    Sifre->setObjectName(QStringLiteral("Sifre"));
    Sifre->setEchoMode(QLineEdit::Password);
    // The property takes a character code; 42 is the asterisk, shown for each typed character.
    Sifre->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // The name and password boxes take the tooltip colour, as the original page had them.
    QPalette tip = Kullanici->palette();
    tip.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    Kullanici->setPalette(tip);
    Sifre->setPalette(tip);
    boxes->addWidget(new QLabel(QStringLiteral("Bil. Kod"), GroupBox4), 1, 0);
    boxes->addWidget(EC_BIL_KODU, 1, 1, Qt::AlignLeft);
    boxes->addWidget(new QLabel(QStringLiteral("Kullanıcı Adı"), GroupBox4), 2, 0);
    boxes->addWidget(Kullanici, 2, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Şifre"), GroupBox4), 3, 0);
    boxes->addWidget(Sifre, 3, 1);
    Command4 = new QPushButton(QStringLiteral("Yeni"), GroupBox4);
    Command2 = new QPushButton(QStringLiteral("Kaydet"), GroupBox4);
    Command3 = new QPushButton(QStringLiteral("Sil"), GroupBox4);
    Command1 = new QPushButton(QStringLiteral("Vazgeç"), GroupBox4);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3->setObjectName(QStringLiteral("Command3"));
    Command1->setObjectName(QStringLiteral("Command1"));
    boxes->addWidget(Command4, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    buttons->addWidget(Command1);
    boxes->addLayout(buttons, 5, 0, 1, 2);
    picFile1 = new QLabel(GroupBox4);
    picFile1->setObjectName(QStringLiteral("picFile1"));
    picFile1->setAlignment(Qt::AlignCenter);
    boxes->addWidget(picFile1, 6, 0, 1, 2);
    boxes->setRowStretch(7, 1);
    GroupBox4->setFixedWidth(300);
    edit->addWidget(GroupBox4, 1, 0);

    Sg1 = new grid::Grid(PnlFrame1);
    Sg1->setObjectName(QStringLiteral("Sg1"));
    // The order matters to the handlers, which read cells by position: 1 is the account number and
    // 2 the user name. A column put in front would make deleting and editing read the wrong field.
    Sg1->setColumns({
        {QStringLiteral("UserID"), QStringLiteral("ID"), grid::DisplayType::Text, 1200, true, true},
        {QStringLiteral("Username"), QStringLiteral("Kullanıcı Adı"), grid::DisplayType::Text, 2655, false,
         true},
        {QStringLiteral("Password"), QStringLiteral("Şifre"), grid::DisplayType::Text, 1200, true, true},
    });
    Sg1->setGroupingPrompt(QStringLiteral("Sütunu Buraya Taşıyarak Gruplandırma Yapabilrsiniz..."));
    Sg1->setGroupingAreaVisible(true);
    edit->addWidget(Sg1, 1, 1);
    edit->setColumnStretch(1, 1);

    panels->addWidget(fraCM);
    panels->addWidget(PnlFrame1);
    panels->setCurrentWidget(fraCM);
    outer->addWidget(panels, 0, 2);
    // Spare width goes to the panels in column 2 and spare height to row 0, so the left column
    // keeps its 360 pixels and the supplier's details stay at the bottom.
    outer->setColumnStretch(2, 1);
    outer->setRowStretch(0, 1);

    // Below the panels: the supplier.
    auto* about = new QVBoxLayout;
    about->setSpacing(2);
    about->addWidget(styledLabel(QStringLiteral("Hakkında Tarvolin Yazılım"), "PageHeading", this));
    for (const char* key :
         {sys::InstallConfig::SupplierCompany, sys::InstallConfig::SupplierWebAddress,
          sys::InstallConfig::SupplierMailAddress, sys::InstallConfig::SupplierMobilePhone}) {
        QLabel* line = styledLabel(QString(), "ContactLine", this);
        // The label starts empty and remembers which setting it shows; formLoad later reads this
        // property and fetches the text. A further contact line therefore needs just another key
        // in the loop's list.
        line->setProperty("setting", QString::fromLatin1(key));
        about->addWidget(line);
    }
    outer->addLayout(about, 1, 2);

    // Only set up here; it starts in formLoad, so the record count is not refreshed before then.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);

    connect(btnProtectDocument, &QAbstractButton::clicked, this, &FrmYardım::btnProtectDocument_Click);
    connect(btnManageVersions, &QAbstractButton::clicked, this, &FrmYardım::btnManageVersions_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmYardım::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmYardım::Command4_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmYardım::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmYardım::Command3_Click);
    connect(Sg1, &grid::Grid::rowDoubleClicked, this, &FrmYardım::Sg1_DblClick);
    connect(Timer1, &QTimer::timeout, this, &FrmYardım::Timer1_Timer);
}

// The steps that need no database come first, so an unreachable database still leaves a page with
// its pictures, contact lines and running timer. The message then appears over a page that is
// otherwise complete.
void FrmYardım::formLoad() {
    // 1. The skin.
    if (SkinFramework.loadSkin(sys::programPath(QStringLiteral("Styles/Le5")),
                               QStringLiteral("Normalblue.ini")))
        SkinFramework.applyWindow(this);
    // 2. (The page shows no menu bar of its own.)
    // 3. The pictures.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    picFile->setPixmap(picture(QStringLiteral("Resimler/Yardım.JPG")));
    picFile1->setPixmap(picture(QStringLiteral("Resimler/Sifre.JPG")));
    QApplication::restoreOverrideCursor();
    // 4. The grid's heading: bold on white.
    QFont bold = Sg1->font();
    bold.setBold(true);
    Sg1->setHeadingStyle(bold, Qt::white);
    for (QLabel* line : findChildren<QLabel*>(QStringLiteral("ContactLine")))
        line->setText(InstallationSetting(line->property("setting").toString().toLatin1().constData()));
    Timer1->start();
    // 5.–7. The main connection anew, the list and the next key.
    try {
        // The order is fixed: the list and the next key both query the main connection opened
        // here. A failure skips the steps after it, so if the list cannot be read the number box
        // keeps the value it had.
        OpenMainConnection();
        fillList();
        nextKey();
    } catch (const std::exception& e) {
        warnOnFailure(QStringLiteral("Kullanıcı kayıtlarına ulaşılamadı."), e);
    }
}

// Joins the sentence naming the failed action with the cause drawn from the exception and the
// advice to retry. It is called from the catch blocks, so the page stays open after a database
// error.
void FrmYardım::warnOnFailure(const QString& what, const std::exception& e) {
    forms::msgBox(forms::failureMessage(what, forms::describeCause(e), forms::retryAdvice()),
                  forms::Buttons::Ok, forms::Icon::Exclamation, Warning);
}

// The selected fields bear the same names as the grid's columns, in the same order. Errors are
// left to the caller, as in nextKey, so a call belongs inside a try block.
void FrmYardım::fillList() {
    // The passwords stay in the database: the list's password column stays empty.
    db::Recordset rows = MainConnection().query(
        QStringLiteral("SELECT UserID, Username, '' AS [Password] FROM users ORDER BY UserID"));
    FillGridFromRecordset(*Sg1, rows);
}

// The box is both input and output: its present number is passed along and then replaced by the
// answer. Nothing is stored in the users table here; an account comes into being when it is saved.
void FrmYardım::nextKey() {
    // With no account stored the key counts on from the one the box shows.
    EC_BIL_KODU->setText(QString::number(MainConnection().nextKey(
        QStringLiteral("users"), QStringLiteral("UserID"), EC_BIL_KODU->text().toLongLong())));
}

void FrmYardım::btnProtectDocument_Click() {
    panels->setCurrentWidget(PnlFrame1);
}

// Only turns back to the picture panel. The database is not touched, and the number, name and
// password boxes keep what they hold.
void FrmYardım::Command1_Click() {
    panels->setCurrentWidget(fraCM);
}

// The key is fetched before the boxes are emptied, so when that fails the typed name and password
// are still there after the warning.
void FrmYardım::Command4_Click() {
    try {
        nextKey();
    } catch (const std::exception& e) {
        warnOnFailure(QStringLiteral("Yeni kullanıcı numarası alınamadı."), e);
        return;
    }
    Kullanici->clear();
    Sifre->clear();
}

// The number box decides between adding and changing. With accounts 1 to 6 stored and 7 in the
// box, no row is found, a password is required and a row is added. After a double click on account
// 3 the box holds 3, so that row is rewritten and the password may stay empty. The checks return
// before the transaction opens, leaving the table as it was.
void FrmYardım::Command2_Click() {
    const qint64 key = EC_BIL_KODU->text().toLongLong();
    // The name is put into its login form once, here, so the empty check, the duplicate check and
    // the stored value all work on the same text.
    const QString name = sys::loginUserName(Kullanici->text());
    const QString password = Sifre->text();
    try {
        db::Connection& c = MainConnection();
        const bool exists =
            c.scalar(QStringLiteral("SELECT Count(*) FROM users WHERE UserID = ?"), {db::Value(key)})
                .toInt() > 0;
        if (name.isEmpty()) {
            forms::msgBox(QStringLiteral("Kullanıcı Adı Boş Olamaz!"), forms::Buttons::Ok,
                          forms::Icon::Information, Warning);
            Kullanici->setFocus();
            return;
        }
        if (!exists && password.isEmpty()) {
            forms::msgBox(QStringLiteral("Yeni Kullanıcı İçin Şifre Giriniz!"), forms::Buttons::Ok,
                          forms::Icon::Information, Warning);
            Sifre->setFocus();
            return;
        }
        // User names compare without regard to case (Turkish letters included).
        const qint64 sameName =
            c.scalar(QStringLiteral("SELECT Count(*) FROM users WHERE Username = ? AND UserID <> ?"),
                     {db::Value(name), db::Value(key)})
                .toInt();
        // The query leaves out the row being saved, so storing account 3 again under its own name
        // counts 0 and passes, while giving it the name of account 5 counts 1 and is refused.
        if (sameName > 0) {
            forms::msgBox(QStringLiteral("Bu Kullanıcı Adı Başka Bir Kullanıcıda Kayıtlı!"),
                          forms::Buttons::Ok, forms::Icon::Information, Warning);
            Kullanici->setFocus();
            return;
        }
        {
            // The inner block ends the transaction object before nextKey and fillList use the
            // connection again, so both run after the commit.
            db::Transaction t(c);
            db::Recordset row =
                c.openForUpdate(QStringLiteral("users"), QStringLiteral("UserID = ?"), {db::Value(key)});
            // An empty result means the key is not stored yet, and a new row is started; otherwise
            // the fields below overwrite the row that was found.
            if (row.isEmpty()) {
                row.addNew();
                row.setValue(u"UserID", db::Value(key));
            }
            row.setValue(u"UserID", db::Value(key));
            row.setValue(u"Username", db::Value(name));
            // An empty password box keeps the stored password of an existing account.
            if (!password.isEmpty())
                row.setValue(u"Password", db::Value(sys::hashLoginPassword(password)));
            row.update();
            t.commit();
        }
        // Moves the number box on from the account just saved, so the next entry does not write
        // over it.
        nextKey();
        Kullanici->clear();
        Sifre->clear();
        fillList();
    } catch (const std::exception& e) {
        warnOnFailure(QStringLiteral("Kullanıcı kaydedilemedi."), e);
    }
}

// Deletes the list's current account after the guards below: a row must be current, it must not be
// the last account, and it must not be the one in use. Without the last two, nobody could be left
// to log in, or the running session could lose its own account.
void FrmYardım::Command3_Click() {
    if (Sg1->rowCount() < 1)
        return;
    const int row = Sg1->currentRow();
    // Data rows count from 1, so a current row of 0 or less means that none is chosen. It gives an
    // empty key, and the handler returns without a message.
    const QString keyText = row > 0 ? Sg1->cellText(row, 1) : QString();
    if (keyText.isEmpty())
        return;
    const qint64 key = keyText.toLongLong();
    try {
        db::Connection& c = MainConnection();
        // Counts the stored accounts rather than the grid's rows, because the grid shows only what
        // the last fillList read.
        if (c.scalar(QStringLiteral("SELECT Count(*) FROM users")).toInt() <= 1) {
            forms::msgBox(QStringLiteral("Son Kullanıcı Silinemez!"), forms::Buttons::Ok,
                          forms::Icon::Information, Warning);
            return;
        }
        // Without a loaded main window there is no session to protect, and -1 stands for that; the
        // main window's own value also starts at -1 until a user is set.
        const qint64 inUse = forms::isLoaded<FrmMenu1>() ? forms::shared<FrmMenu1>().sessionUserId() : -1;
        if (key == inUse) {
            forms::msgBox(QStringLiteral("Kullanımdaki Kullanıcı Silinemez!"), forms::Buttons::Ok,
                          forms::Icon::Information, Warning);
            return;
        }
        if (forms::msgBox(QStringLiteral("Seçili Kayıdı Silmek İstiyormusunuz ? "), forms::Buttons::OkCancel,
                          forms::Icon::None,
                          QStringLiteral("Silme İşlemi Yapılacak...")) == forms::Answer::Ok)
            c.execute(QStringLiteral("DELETE FROM users WHERE UserID = ?"), {db::Value(key)});
        // Runs after either answer, so a cancelled question also brings the list up to date with
        // the table.
        fillList();
    } catch (const std::exception& e) {
        warnOnFailure(QStringLiteral("Kullanıcı silinemedi."), e);
    }
}

// Loads the current account into the boxes for editing. Its key lands in the number box, which
// makes the next save change this account instead of adding one.
void FrmYardım::Sg1_DblClick() {
    if (Sg1->rowCount() < 1)
        return;
    const int row = Sg1->currentRow();
    EC_BIL_KODU->setText(Sg1->cellText(row, 1));
    Kullanici->setText(Sg1->cellText(row, 2));
    // The stored password is never shown: an empty box keeps it when the account is saved.
    Sifre->clear();
}

// Reads the row count on each tick instead of having the code that fills the grid report it, so
// the caption follows any change, up to about a second late. With 3 rows it ends in "3".
void FrmYardım::Timer1_Timer() {
    Sg1->setCaption(QStringLiteral(" KAYIT SAYISI : ") + QString::number(Sg1->rowCount()));
}

void FrmYardım::btnManageVersions_Click() {
    forms::shared<frmBackupDatabase>().exec();
}
