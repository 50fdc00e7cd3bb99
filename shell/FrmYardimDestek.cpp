/*
 * Builds the support page in the constructor and fills it from the installation's settings in
 * formLoad, which therefore has to run before the page shows the supplier's data. The labels for
 * contact lines are created empty, each carrying the key of its setting as a property, and
 * formLoad finds them again by object name. A click reads its setting at that moment and hands the
 * value to the launch functions of sys. Launch errors end here: a support program that fails to
 * start is reported to the user, while a web page or e-mail that fails only leaves a line in the
 * log.
 */
#include "shell/FrmYardimDestek.h"

#include "app/Module1.h"
#include "platform/commandbars/CommandBars.h"
#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/InstallConfig.h"
#include "platform/sys/ProgramFolder.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The object name is not unique: several labels may share one, because it selects a group of
// labels (formLoad collects the contact lines by it) rather than a single control. The parent owns
// the label.
QLabel* styledLabel(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}

// The image path is relative to the program folder. A file that cannot be loaded gives a null
// pixmap, not an error, so the button is still built.
commandbars::BackstageButton* wide(QWidget* parent, const char* name, const QString& title,
                                   const QString& description, const QString& image) {
    auto* b = new commandbars::BackstageButton(parent, commandbars::BackstageButton::Wide);
    b->setObjectName(QString::fromLatin1(name));
    b->setTitle(title);
    b->setDescription(description);
    b->setImage(QPixmap(sys::programPath(image)));
    return b;
}

} // namespace

// Only sys::LaunchError is caught; an exception of another type passes on to the caller.
void OpenMailTo(const QString& address) {
    try {
        sys::openMailTo(address);
    } catch (const sys::LaunchError& e) {
        qWarning("%s", qPrintable(e.message()));
    }
}

FrmYardımDestek::FrmYardımDestek() {
    setObjectName(QStringLiteral("PageRoot"));
    setWindowTitle(QStringLiteral("Destek"));
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 18, 24, 18);
    outer->setSpacing(18);

    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    left->addWidget(styledLabel(QStringLiteral("Destek"), "PageTitle", this));
    BackstageButton4 = wide(this, "BackstageButton4", QStringLiteral("Yardım"),
                            QStringLiteral("Tarvolin Programını Nasıl Kullanılmasını Anlatmakdadır ."),
                            QStringLiteral("Resimler/destek_yardim.png"));
    BackstageButton1 =
        wide(this, "BackstageButton1", QStringLiteral("Uzaktan Yardım"),
             QStringLiteral("Sizin bilgisayariniz ile baglanti kurabilmesi için Tarvolin Yazılıma Gelen "
                            "Pencereden ID numarasini bildiriniz lütfen."),
             QStringLiteral("Resimler/destek_uzaktan.png"));
    // The title stays empty until formLoad puts the supplier's web address there.
    BackstageButton2 = wide(this, "BackstageButton2", QString(),
                            QStringLiteral("Tarvolin Yazılım WEB Sitesine Yönlendirir."),
                            QStringLiteral("Resimler/destek_web.png"));
    BackstageButton3 = wide(this, "BackstageButton3", QStringLiteral("Tarvolin Referanslar"),
                            QStringLiteral("Tarvolin Yazılım Programlarını Kullanan Firmalar."),
                            QStringLiteral("Resimler/destek_referans.png"));
    BackstageButton5 = wide(this, "BackstageButton5", QStringLiteral("Yazılımlarımız"),
                            QStringLiteral("Tarvolin Yazılım Programlar Arşivine Gider."),
                            QStringLiteral("Resimler/destek_yazilim.png"));
    // This order is the order on the page from top to bottom, and it differs from the numbers in
    // the names: the help button, number 4, comes first.
    for (auto* b : {BackstageButton4, BackstageButton1, BackstageButton2, BackstageButton3, BackstageButton5})
        left->addWidget(b);
    left->addSpacing(10);
    left->addWidget(styledLabel(QStringLiteral("İstek ve Öneriler E-Mail"), "PageHeading", this));
    btnTab0 = wide(this, "btnTab", QStringLiteral("Tarvolin Yazılıma E-mail Gönder"), QString(),
                   QStringLiteral("Resimler/destek_eposta.png"));
    left->addWidget(btnTab0);
    left->addStretch();
    // The stretch factors 3 here and 2 for the right column share the width left beside the
    // separator, so the buttons get about three fifths of it.
    outer->addLayout(left, 3);

    lblBackstageSeparator4 = new QFrame(this);
    lblBackstageSeparator4->setObjectName(QStringLiteral("PageSeparator"));
    lblBackstageSeparator4->setFrameShape(QFrame::VLine);
    lblBackstageSeparator4->setFrameShadow(QFrame::Plain);
    outer->addWidget(lblBackstageSeparator4);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(styledLabel(QStringLiteral("Hakkında Tarvolin Yazılım"), "PageHeading", this));
    picAbout = new QLabel(this);
    picAbout->setObjectName(QStringLiteral("picAbout"));
    right->addWidget(picAbout);
    // One label for each key, in the order shown. The key travels with the label, so a further
    // contact line needs only another entry in this list and no change to formLoad.
    for (const char* key : {sys::InstallConfig::SupplierCompany, sys::InstallConfig::SupplierWebAddress,
                            sys::InstallConfig::SupplierMailAddress, sys::InstallConfig::SupplierMobilePhone,
                            sys::InstallConfig::SupplierRightsNotice}) {
        QLabel* line = styledLabel(QString(), "ContactLine", this);
        line->setProperty("setting", QString::fromLatin1(key));
        right->addWidget(line);
    }
    lblVersion = styledLabel(QStringLiteral("Version 1.01.5"), "ContactLine", this);
    // Replaces the name "ContactLine" given one line above, so the search in formLoad passes this
    // label by and its text is set separately.
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    right->addSpacing(8);
    right->addWidget(lblVersion);
    right->addStretch();
    outer->addLayout(right, 2);

    connect(BackstageButton1, &QAbstractButton::clicked, this, &FrmYardımDestek::BackstageButton1_Click);
    connect(BackstageButton2, &QAbstractButton::clicked, this, &FrmYardımDestek::BackstageButton2_Click);
    connect(BackstageButton3, &QAbstractButton::clicked, this, &FrmYardımDestek::BackstageButton3_Click);
    connect(BackstageButton5, &QAbstractButton::clicked, this, &FrmYardımDestek::BackstageButton5_Click);
    connect(btnTab0, &QAbstractButton::clicked, this, [this] { btnTab_Click(0); });
}

void FrmYardımDestek::formLoad() {
    // The skin is applied only if it loaded; otherwise the page keeps the white palette of the
    // constructor.
    if (SkinFramework.loadSkin(sys::programPath(QStringLiteral("Styles/Le5")),
                               QStringLiteral("Normalblue.ini")))
        SkinFramework.applyWindow(this);
    picAbout->setPixmap(QPixmap(sys::programPath(QStringLiteral("Resimler/destek_hakkinda.png"))));
    BackstageButton2->setTitle(InstallationSetting(sys::InstallConfig::SupplierWebAddress));
    // Finds the labels by the shared object name. The key was stored as a Latin-1 string and is
    // turned back into one for the lookup; the temporary byte array lives until the call returns.
    for (QLabel* line : findChildren<QLabel*>(QStringLiteral("ContactLine"))) {
        const QString key = line->property("setting").toString();
        if (!key.isEmpty())
            line->setText(InstallationSetting(key.toLatin1().constData()));
    }
    // Overwrites the text given in the constructor with the version that the command bars report.
    lblVersion->setText(QStringLiteral("Version: ") + commandbars::CommandBars::version());
}

// A failure is shown in a message box, unlike in openPage and OpenMailTo, since the user can
// correct it: the text names the cause and the two things to check.
void FrmYardımDestek::BackstageButton1_Click() {
    const QString program = InstallationSetting(sys::InstallConfig::SupportProgram);
    try {
        sys::startProgramInProgramFolder(program);
    } catch (const sys::LaunchError& e) {
        forms::msgBox(
            forms::failureMessage(QStringLiteral("Uzaktan yardım programı başlatılamadı."), e.message(),
                                  QStringLiteral("Destek programını program klasörüne kurun ya da ayar "
                                                 "dosyasındaki (Tarvolin.conf) program adını denetleyin.")),
            forms::Buttons::Ok, forms::Icon::Exclamation, QStringLiteral("Uyarı"));
    }
}

// Common path of the three web buttons. The argument is the key of a setting, not an address; the
// address is looked up here.
void FrmYardımDestek::openPage(const char* setting) {
    const QString address = InstallationSetting(setting);
    try {
        sys::openWebAddress(address);
    } catch (const sys::LaunchError& e) {
        // A browser that fails says nothing, as the desktop does; a refused address is noted.
        qWarning("%s", qPrintable(e.message()));
    }
}

void FrmYardımDestek::BackstageButton2_Click() {
    openPage(sys::InstallConfig::SupplierWebAddress);
}

void FrmYardımDestek::BackstageButton3_Click() {
    openPage(sys::InstallConfig::SupplierReferencesAddress);
}

void FrmYardımDestek::BackstageButton5_Click() {
    openPage(sys::InstallConfig::SupplierProductsAddress);
}

// The index has no influence, as there is a single e-mail button, which passes 0.
void FrmYardımDestek::btnTab_Click(int Index) {
    Q_UNUSED(Index);
    OpenMailTo(InstallationSetting(sys::InstallConfig::SupplierMailAddress));
}
