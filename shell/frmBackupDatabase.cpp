/*
 * Runs the modal dialog that copies the program's database to an .mdb file in a folder and under a
 * name the user gives. Choosing a drive moves the folder list, clicking a folder fills the path
 * box, and the backup reads just the two text boxes, so a typed path counts as well. The copy runs
 * to its end inside the button's handler. Only after it has succeeded does the timer move the bar
 * from 0 to 100 and then report success. A refused backup, the end of the display and closing the
 * dialog all go through stopProgress.
 */
#include "shell/frmBackupDatabase.h"

#include "app/Module1.h"
#include "platform/forms/EnterPressesButton.h"
#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Placement.h"
#include "platform/forms/SharedWindow.h"
#include "platform/host/PropertyBag.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/TemporaryRecords.h"
#include "shell/FolderLists.h"
#include "shell/FrmMenu1.h"
#include "shell/ProgressBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

namespace {

// The database the backup copies from: the main connection when it holds the program's database,
// otherwise a connection opened for the copy.
db::Connection sourceConnection() {
    const QString file = sys::programPath(QStringLiteral("database/Tarvolin.mdb"));
    // Canonical paths resolve links and relative parts, so two spellings of the same file still
    // match. The connection is asked for its file name only when it is open.
    if (MainConnection().isOpen() &&
        QFileInfo(MainConnection().fileName()).canonicalFilePath() == QFileInfo(file).canonicalFilePath())
        return MainConnection();
    return db::Connection::open(DbConnectionString());
}

} // namespace

frmBackupDatabase::frmBackupDatabase() {
    setObjectName(QStringLiteral("frmBackupDatabase"));
    setWindowTitle(QStringLiteral("Yedek Alma İşlemi"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // A twip is 1/1440 inch, so at 96 dpi this is 632 × 324 pixels.
    setFixedSize(forms::twipsToPixelsX(9480), forms::twipsToPixelsY(4860));
    setAutoFillBackground(true);
    // The white shows only together with setAutoFillBackground above, which makes the widget fill
    // itself with its Window colour.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(12, 12, 12, 10);
    outer->setHorizontalSpacing(12);
    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(QPixmap(sys::programPath(QStringLiteral("Resimler/yedekleme.png"))));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picture->setFixedWidth(120);
    outer->addWidget(picture, 0, 0, 2, 1);

    auto* frame = new QGroupBox(QStringLiteral("Yedekleme Bilgileri"), this);
    auto* g = new QGridLayout(frame);
    Drive = new DriveList(frame);
    Drive->setObjectName(QStringLiteral("Drive"));
    Dir = new FolderList(frame);
    Dir->setObjectName(QStringLiteral("Dir"));
    txtPath = new QLineEdit(QDir::homePath(), frame);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    txtFile = new QLineEdit(frame);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    auto* lblBackUpPath = new QLabel(QStringLiteral("Yedek Yeri :"), frame);
    lblBackUpPath->setObjectName(QStringLiteral("lblBackUpPath"));
    auto* lblFileName = new QLabel(QStringLiteral("Yedek Adı :"), frame);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    g->addWidget(Drive, 0, 0);
    g->addWidget(Dir, 1, 0);
    auto* boxes = new QVBoxLayout;
    boxes->setSpacing(4);
    boxes->addWidget(lblBackUpPath);
    boxes->addWidget(txtPath);
    boxes->addSpacing(10);
    boxes->addWidget(lblFileName);
    boxes->addWidget(txtFile);
    boxes->addStretch();
    g->addLayout(boxes, 1, 1);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    outer->addWidget(frame, 0, 1);

    BackstageButton7 = new QPushButton(QStringLiteral("Yedek  Al"), this);
    BackstageButton7->setObjectName(QStringLiteral("BackstageButton7"));
    BackstageButton1 = new QPushButton(QStringLiteral("Kapat"), this);
    BackstageButton1->setObjectName(QStringLiteral("BackstageButton1"));
    // Push buttons in a QDialog are auto-default, so Enter in a text box could otherwise press one
    // of them. Enter is left to pressFocusedButtonWithEnter below.
    for (QPushButton* b : {BackstageButton7, BackstageButton1})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    prgbar = new ProgressBar(this);
    prgbar->setObjectName(QStringLiteral("prgbar"));
    host::PropertyBag stored;
    // The bar gets its settings through readProperties, from a bag into which just the Text entry
    // is written here.
    stored.write(QStringLiteral("Text"), QStringLiteral("prgbar"), QString());
    prgbar->readProperties(stored);
    prgbar->setFixedHeight(20);
    // The bar stays hidden until a backup has succeeded. Meanwhile the stretch after it takes up
    // the room and holds the two buttons at the right.
    prgbar->hide();
    buttons->addWidget(prgbar, 1);
    buttons->addStretch();
    buttons->addWidget(BackstageButton7);
    buttons->addWidget(BackstageButton1);
    outer->addLayout(buttons, 1, 1);
    outer->setRowStretch(0, 1);

    timPrgBar = new QTimer(this);
    timPrgBar->setObjectName(QStringLiteral("timPrgBar"));
    // The timer is only set up here and starts after a successful copy. At 100 ms a tick, 101
    // ticks show 0 to 100 and the next one ends the display, about 10.2 seconds in all.
    timPrgBar->setInterval(100);

    setTabOrder(txtFile, txtPath);
    connect(Drive, &QComboBox::currentIndexChanged, this, &frmBackupDatabase::Drive_Change);
    connect(Dir, &FolderList::folderClicked, this, &frmBackupDatabase::Dir_Click);
    connect(BackstageButton7, &QPushButton::clicked, this, &frmBackupDatabase::BackstageButton7_Click);
    // The close button shares reject with the Escape key, which QDialog sends there too, so both
    // ways out stop the timer.
    connect(BackstageButton1, &QPushButton::clicked, this, &frmBackupDatabase::reject);
    connect(timPrgBar, &QTimer::timeout, this, &frmBackupDatabase::timPrgBar_Timer);
    forms::pressFocusedButtonWithEnter(this);
}

void frmBackupDatabase::formLoad() {
    forms::placeOnScreen(*this, 0.5, 0.5, 0.89 / 2, 0.5);
    setWindowIcon(forms::isLoaded<FrmMenu1>() ? forms::shared<FrmMenu1>().windowIcon()
                                              : QApplication::windowIcon());
    // The proposed name: "Tarvolin " and today's date in the long form; a separator in the date
    // would name a folder, so it becomes a dot.
    QString date = QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat);
    date.replace(QLatin1Char('/'), QLatin1Char('.')).replace(QLatin1Char('\\'), QLatin1Char('.'));
    txtFile->setText(QStringLiteral("Tarvolin ") + date);
    // The folder list starts at the user's home, the default backup folder.
    Dir->setPath(QDir::homePath());
    txtFile->setFocus();
}

// Joins the boxes as they stand: "D:/Yedek" and "Stok" give "D:/Yedek/Stok.mdb". A separator typed
// in the name therefore points into a subfolder, which the backup handler checks for.
QString frmBackupDatabase::destination() const {
    return txtPath->text() + QLatin1Char('/') + txtFile->text() + QStringLiteral(".mdb");
}

void frmBackupDatabase::Drive_Change() {
    const QString drive = Drive->drive();
    // The drive is tested before the folder list moves to it. If it isn't ready, the list stays at
    // its former folder and the user gets a message.
    if (sys::isPlaceReady(drive)) {
        Dir->setPath(drive);
        Dir->setFocus();
        return;
    }
    forms::msgBox(QStringLiteral("The Drive Is Not Ready!"), forms::Buttons::Ok, forms::Icon::Exclamation,
                  QStringLiteral("Drive Not Ready!"));
}

void frmBackupDatabase::Dir_Click() {
    // The folder list affects the backup through this line alone, since destination reads the path
    // box and not the list.
    txtPath->setText(Dir->path());
}

void frmBackupDatabase::BackstageButton7_Click() {
    // What the user's killed work left goes first, as far as its records prove it, also when this
    // backup is refused.
    sys::removeProvedLeftovers();
    // Taken once, so that the checks, the messages and the copy all use the same path.
    const QString target = destination();
    QString failure;
    try {
        // The checks run from the outside in, and the copy starts only when all three pass. An
        // empty path box fails here, before its target could land in the root folder. The second
        // check matters for a name such as "eski/Stok", whose folder "eski" must already exist.
        // Exceptions from opening or copying end up in the same failure text.
        if (!QFileInfo(txtPath->text()).isDir())
            failure = QStringLiteral("'%1' klasörü bulunamadı.").arg(txtPath->text());
        else if (!QFileInfo(QFileInfo(target).absolutePath()).isDir())
            failure = QStringLiteral("'%1' klasörü bulunamadı.").arg(QFileInfo(target).absolutePath());
        else if (QFileInfo(target).isDir())
            failure = QStringLiteral("'%1' bir klasör; yedek adı bir dosya adı olmalı.").arg(target);
        else
            sourceConnection().backupTo(target);
    } catch (const std::exception& e) {
        failure = forms::describeCause(e);
    }
    if (!failure.isEmpty()) {
        // The display of an earlier backup ends: its message would not belong to this attempt.
        stopProgress();
        forms::msgBox(
            forms::failureMessage(QStringLiteral("Yedek alınamadı."), failure,
                                  QStringLiteral("Yedek yerini ve adını denetleyin ya da yazabildiğiniz, "
                                                 "yeterli boş yeri olan başka bir yer seçip yeniden "
                                                 "deneyin.")),
            forms::Buttons::Ok, forms::Icon::Critical, QStringLiteral("Invalid Path Setting!"));
        return;
    }
    // Counting restarts with each successful backup, and starting a timer that already runs
    // restarts its interval, so a second backup during the display begins again at 0.
    count_ = 0;
    prgbar->show();
    timPrgBar->start();
}

void frmBackupDatabase::timPrgBar_Timer() {
    // The test is for more than 100, so that the value 100 still gets a tick of its own on the bar
    // before the message.
    if (count_ > 100) {
        // The timer stops before the message, which is shown once per backup.
        stopProgress();
        forms::msgBox(QStringLiteral("Yedek Alma İşlemi Başarıyla Tamamlandı!"), forms::Buttons::Ok,
                      forms::Icon::Information, QStringLiteral("Successful Backup Procedure!"));
        Drive->setFocus();
        return;
    }
    prgbar->setValue(count_);
    ++count_;
}

// Can be called when nothing is running, as on a first failed attempt or a plain close. It leaves
// count_ alone, which the next successful backup resets.
void frmBackupDatabase::stopProgress() {
    timPrgBar->stop();
    prgbar->hide();
}

void frmBackupDatabase::reject() {
    // Stopping comes first, so that no later tick can show the success message for a closed
    // dialog. The unload comes last, with no member used after it.
    stopProgress();
    QDialog::reject();
    forms::unload(this);
}
