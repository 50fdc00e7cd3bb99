// The support page and the send page; the installation's settings that they read.

#include "app/Module1.h"
#include "platform/commandbars/CommandBars.h"
#include "platform/sys/Desktop.h"
#include "platform/sys/InstallConfig.h"
#include "shell/FrmYardimDestek.h"
#include "shell/pageBackstageSend.h"
#include "tests/shell/ShellFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

using shell_test::waitFor;
using sys::InstallConfig;

// Fixture for tests that press buttons on the support page. Each test reads the outcome from two
// lists: urls.urls, the addresses the page sent out, and messages, the boxes it showed.
class SupportPageTest : public shell_test::ShellTest {
protected:
    // The copy is made before the test body runs. It leaves the support program out: the remote
    // assistance test starts by expecting it to be missing, then installs its own.
    SupportPageTest() { shell_test::copyProgramFiles(folder.path()); }

    // Hands out the shared page, so a second call in the same test gives the same one. The fixed
    // size and the wait for exposure come first because the simulated clicks need a page that is
    // laid out and on screen.
    FrmYardımDestek& open() {
        FrmYardımDestek& page = forms::shared<FrmYardımDestek>();
        page.resize(1000, 600);
        page.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
        return page;
    }

    // Loads the whole file, changes one key and saves it back, so the other settings, the database
    // password among them, keep their values.
    void setSetting(const char* key, const QString& value) {
        InstallConfig config = InstallConfig::load(folder.path());
        config.setValue(QLatin1String(key), value);
        config.save(folder.path());
    }

    // A support program that writes one line into `marker` each time it runs.
    void installSupportProgram(const QString& name, const QString& marker) {
        const QString path = folder.path() + QLatin1Char('/') + name;
        QFile f(path);
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script appends with >>, so two runs leave two lines in the marker; with a plain >
        // the count would stay at 1.
        f.write(QStringLiteral("#!/bin/sh\necho started >> '%1'\n").arg(marker).toUtf8());
        // Closing writes out the buffered text and gives up the write handle; Linux refuses to
        // execute a file that is still open for writing.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // A file that cannot be opened counts as 0 lines, so a test can poll the marker before the
    // first run has created it.
    static int lines(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return static_cast<int>(f.readAll().count('\n'));
    }

    shell_test::UrlRecorder urls;
};

TEST(InstallSettings, ANewInstallationWritesTheDefaults) {
    testing_support::TempProgramFolder folder;
    const InstallConfig config = InstallConfig::load(folder.path());
    for (const QString& key : InstallConfig::defaultKeys()) {
        EXPECT_TRUE(config.contains(key)) << key;
        EXPECT_EQ(config.value(key), InstallConfig::defaultValue(key)) << key;
    }
    EXPECT_TRUE(sys::isWebAddress(config.value(QLatin1String(InstallConfig::SupplierWebAddress))));
    EXPECT_TRUE(sys::isWebAddress(config.value(QLatin1String(InstallConfig::IdentityLookupAddress))));
    EXPECT_TRUE(sys::isMailAddress(config.value(QLatin1String(InstallConfig::SupplierMailAddress))));
    EXPECT_FALSE(config.value(QLatin1String(InstallConfig::DatabasePassword)).isEmpty());

    // A settings file of an earlier installation without them: the program takes the defaults.
    InstallConfig bare;
    // The password is carried over from the generated file and becomes the only key set in this
    // configuration, so a value read for another key must come from the defaults.
    bare.setValue(QLatin1String(InstallConfig::DatabasePassword),
                  config.value(QLatin1String(InstallConfig::DatabasePassword)));
    bare.save(folder.path());
    EXPECT_EQ(InstallationSetting(InstallConfig::SupportProgram), QStringLiteral("Tarvolin Destek"));
    // Reading a single setting still gives its default with the file gone, whereas the program's
    // start fails without it.
    QFile::remove(InstallConfig::path(folder.path()));
    EXPECT_EQ(InstallationSetting(InstallConfig::SupplierCompany),
              InstallConfig::defaultValue(QLatin1String(InstallConfig::SupplierCompany)));
}

TEST(Desktop, OnlyWebAndPlainMailAddressesLeaveTheProgram) {
    const struct {
        const char* address;
        bool web;
        bool mail;
    } cases[] = {
        {"https://www.tarvolin.com.tr", true, false},
        {"http://example.com/a?b=c", true, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"https://", false, false},
        {"destek@tarvolin.com.tr", false, true},
        {"destek@tarvolin.com.tr?attach=/etc/passwd", false, false},
        {"a@b.c&cc=x@y.z", false, false},
        {"ad soyad@alan.com", false, false},
        {"iki@@alan.com", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sys::isWebAddress(QString::fromUtf8(c.address)), c.web) << c.address;
        EXPECT_EQ(sys::isMailAddress(QString::fromUtf8(c.address)), c.mail) << c.address;
    }
}

TEST_F(SupportPageTest, TheButtonsOpenTheSuppliersPagesAndMail) {
    FrmYardımDestek& page = open();
    EXPECT_EQ(page.lblVersion->text(), QStringLiteral("Version: ") + commandbars::CommandBars::version());
    EXPECT_EQ(page.BackstageButton2->title(),
              InstallConfig::defaultValue(QLatin1String(InstallConfig::SupplierWebAddress)));
    QTest::mouseClick(page.BackstageButton2, Qt::LeftButton);
    QTest::mouseClick(page.BackstageButton3, Qt::LeftButton);
    QTest::mouseClick(page.BackstageButton5, Qt::LeftButton);
    QTest::mouseClick(page.btnTab0, Qt::LeftButton);
    QTest::mouseClick(page.BackstageButton4, Qt::LeftButton); // "Yardım" does nothing
    // Five clicks but four addresses, which shows that BackstageButton4 sent none. It has to be an
    // ASSERT: the lines below index up to urls[3].
    ASSERT_EQ(urls.urls.size(), 4u);
    EXPECT_EQ(urls.urls[0].toString(),
              InstallConfig::defaultValue(QLatin1String(InstallConfig::SupplierWebAddress)));
    EXPECT_EQ(urls.urls[1].toString(),
              InstallConfig::defaultValue(QLatin1String(InstallConfig::SupplierReferencesAddress)));
    EXPECT_EQ(urls.urls[2].toString(),
              InstallConfig::defaultValue(QLatin1String(InstallConfig::SupplierProductsAddress)));
    EXPECT_EQ(urls.urls[3].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(urls.urls[3].path(), QStringLiteral("destek@tarvolin.com.tr"));
    EXPECT_TRUE(messages.empty());
    // The contact lines come from the settings.
    QStringList contact;
    // The labels share one object name, so all of them are collected and searched, whatever their
    // order.
    for (QLabel* l : page.findChildren<QLabel*>(QStringLiteral("ContactLine")))
        contact << l->text();
    EXPECT_TRUE(contact.contains(InstallConfig::defaultValue(QLatin1String(InstallConfig::SupplierCompany))));
}

TEST_F(SupportPageTest, AddressesThatAreNotWebPagesOrPlainMailAreNotOpened) {
    // Both values are saved before the page opens, so they hold whether it reads them on loading
    // or at the click.
    setSetting(InstallConfig::SupplierReferencesAddress, QStringLiteral("file:///etc/passwd"));
    setSetting(InstallConfig::SupplierMailAddress,
               QStringLiteral("destek@tarvolin.com.tr?attach=/etc/passwd"));
    FrmYardımDestek& page = open();
    QTest::mouseClick(page.BackstageButton3, Qt::LeftButton);
    QTest::mouseClick(page.btnTab0, Qt::LeftButton);
    EXPECT_TRUE(urls.urls.empty());
    EXPECT_TRUE(messages.empty()); // as with no e-mail program: nothing visible
}

TEST_F(SupportPageTest, RemoteAssistanceStartsTheSupportProgramOfTheProgramFolder) {
    FrmYardımDestek& page = open();
    // Missing: the user is told.
    QTest::mouseClick(page.BackstageButton1, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(folder.path() + QStringLiteral("/Tarvolin Destek")))
        << messages[0].text;

    // Present: each press starts it once.
    messages.clear();
    const QString marker = folder.path() + QStringLiteral("/started.txt");
    installSupportProgram(QStringLiteral("Tarvolin Destek"), marker);
    QTest::mouseClick(page.BackstageButton1, Qt::LeftButton);
    QTest::mouseClick(page.BackstageButton1, Qt::LeftButton);
    EXPECT_TRUE(messages.empty());
    // The script runs as a process of its own and may write after the click has returned, so the
    // count is waited for.
    EXPECT_TRUE(waitFor([&] { return lines(marker) == 2; }));

    // A setting that names a file outside the program folder is refused.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("kotu"));
    // The copy is the same working script with the same marker, so starting it by mistake would
    // add a third line.
    QFile::copy(folder.path() + QStringLiteral("/Tarvolin Destek"), outside);
    QFile::setPermissions(outside, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Two spellings of the outside file: its absolute path, and a relative one that climbs out of
    // the program folder with "..".
    for (const QString& name : {outside, QStringLiteral("../") + QFileInfo(elsewhere.path()).fileName() +
                                             QStringLiteral("/kotu")}) {
        // The page is already open here, so the refusal also shows that the setting is read at
        // each press, not once on loading.
        setSetting(InstallConfig::SupportProgram, name);
        messages.clear();
        QTest::mouseClick(page.BackstageButton1, Qt::LeftButton);
        EXPECT_EQ(messages.size(), 1u) << name;
    }
    // A wrongly started script would write only after a moment; without this pause the count could
    // still be 2 by luck.
    QTest::qWait(200);
    EXPECT_EQ(lines(marker), 2);
}

TEST(PageBackstageSend, ATabButtonBringsItsPanelToTheFront) {
    pageBackstageSend page;
    EXPECT_EQ(page.currentTab(), -1); // never loaded by the program
    // The first tab is selected here, not in the constructor, so the index goes from -1 to 0.
    page.formLoad();
    EXPECT_EQ(page.currentTab(), 0);
    EXPECT_EQ(page.btnTab[0]->text(), QStringLiteral("Send Using E-mail"));
    EXPECT_EQ(page.btnTab[3]->text(), QStringLiteral("Publish as Blog Post"));
    // The handler is called directly because the page is not shown in this test. The front panel,
    // the checked button and currentTab() have to change together.
    page.btnTab_Click(2);
    EXPECT_EQ(page.pages->currentWidget(), page.tabPage[2]);
    EXPECT_TRUE(page.btnTab[2]->isChecked());
    page.btnTab_Click(1);
    EXPECT_FALSE(page.btnTab[2]->isChecked());
    EXPECT_TRUE(page.btnTab[1]->isChecked());
    EXPECT_EQ(page.currentTab(), 1);
}

} // namespace
