// What the note windows say when a save fails on a full disk: what failed, the cause and what the user
// can do, in Turkish; the disk's failures come from this test program's own system calls, and from a
// small disk that the kernel finds full.

#include "notes/CurrencyEdit.h"
#include "notes/FrmSenetEkle.h"
#include "notes/FrmTahsilat.h"
#include "tests/notes/NotesFixture.h"
#include "platform/sys/SystemCause.h"
#include "tests/support/EnglishWords.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/SystemCallFaults.h"

#include <cerrno>
#include <functional>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <csignal>
#include <sys/resource.h>

namespace {

using notes_test::clickRow;

class NoteMessages : public notes_test::NotesTest {
protected:
    NoteMessages() {
        addDebtor(1, QStringLiteral("Ayşe Demir"));
        addNote(1, 1, 10, 250);
    }
    ~NoteMessages() override { testing_support::clearFaults(); }

    // Clicks `button` while every write of the database fails as on a full disk.
    static void clickOnAFullDisk(QPushButton* button) {
        testing_support::failWrites("Tarvolin.mdb-wal", ENOSPC);
        QTest::mouseClick(button, Qt::LeftButton);
        testing_support::clearFaults();
    }

    // Exports the note form's grid through its tool and the file dialog into `file`; `asAccepted` runs
    // as the dialog is accepted.
    void exportGrid(FrmSenet& f, const QString& file, const std::function<void()>& asAccepted = {}) {
        modals.next([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(d, nullptr) << w->metaObject()->className();
            d->setDirectory(QFileInfo(file).absolutePath());
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(file).fileName());
            if (asAccepted)
                asAccepted();
            static_cast<QDialog*>(d)->accept();
        });
        notes_test::clickTool(ui<QToolBar>(f, "ToolBar22"), "Tool2");
    }

    // The one message shown says `said` and the full disk, in Turkish.
    void expectTurkish(const QString& said) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.startsWith(said)) << messages[0].text;
        EXPECT_TRUE(messages[0].text.contains(QStringLiteral("diskte yer kalmadı"))) << messages[0].text;
        EXPECT_EQ(testing_support::englishWordsIn(messages[0].text), QStringList()) << messages[0].text;
        messages.clear();
    }
};

TEST_F(NoteMessages, ACollectionOrSeriesThatIsNotStored) {
    FrmSenet& f = openForm();
    clickRow(ui<grid::Grid>(f, "Sg1"), 1);
    inModalDialog<FrmTahsilat>(ui<QPushButton>(f, "Command14"), "Command9", [&](FrmTahsilat& d) {
        clickOnAFullDisk(ui<QPushButton>(d, "Command10"));
        expectTurkish(QStringLiteral("Tahsilat kaydedilemedi"));
    });
    inModalDialog<FrmSenetEkle>(ui<QPushButton>(f, "Command15"), "PushButton1", [&](FrmSenetEkle& d) {
        notes_test::retype(ui<notes::CurrencyEdit>(d, "Senetler_Tutar"), QStringLiteral("300"));
        ui<QSpinBox>(d, "TxtTaksitSayi")->setValue(3);
        QTest::mouseClick(ui<QPushButton>(d, "TaksitHesapla"), Qt::LeftButton);
        clickOnAFullDisk(ui<QPushButton>(d, "ButTahsilat"));
        expectTurkish(QStringLiteral("Senetler kaydedilemedi; hiçbir senet yazılmadı."));
    });
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER")), 1);
}

// A save refused when its commit would write past the process's file-size limit (ulimit -f) says
// so in Turkish, not in SQLite's English words, and stores nothing.
TEST_F(NoteMessages, ASaveBeyondTheFileSizeLimit) {
    FrmSenet& f = openForm();
    clickRow(ui<grid::Grid>(f, "Sg1"), 1);
    inModalDialog<FrmTahsilat>(ui<QPushButton>(f, "Command14"), "Command9", [&](FrmTahsilat& d) {
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        const rlimit lowered{4096, limit.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
        QTest::mouseClick(ui<QPushButton>(d, "Command10"), Qt::LeftButton);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previous);
        ASSERT_EQ(messages.size(), 1u);
        const QString text = messages[0].text;
        messages.clear();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Tahsilat kaydedilemedi"))) << text;
        EXPECT_TRUE(text.contains(sys::causeText(EFBIG))) << text;
        EXPECT_FALSE(text.contains(QStringLiteral("disk I/O error"))) << text;
        EXPECT_EQ(testing_support::englishWordsIn(text), QStringList()) << text;
    });
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE ODEME_DURUM = 1")), 0);
}

// A grid's export onto a full disk is said, and leaves no file.
TEST_F(NoteMessages, AGridExportThatTheDiskRefuses) {
    FrmSenet& f = openForm();
    const QString file = folder.path() + QStringLiteral("/senetler.txt");
    exportGrid(f, file, [] {
        // The export's file is written in a work folder until it is whole.
        testing_support::failWritesBeforeNamed(ENOSPC);
    });
    testing_support::clearFaults();
    EXPECT_TRUE(modals.idle());
    expectTurkish(QStringLiteral("İşlem tamamlanamadı."));
    EXPECT_FALSE(QFile::exists(file));
}

// The same export onto a real disk, a small one of the test's own, which the kernel finds full.
TEST_F(NoteMessages, AGridExportThatARealFullDiskRefuses) {
    testing_support::SmallDisk disk(folder.path() + QStringLiteral("/disk"));
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    ASSERT_TRUE(disk.fill());
    FrmSenet& f = openForm();
    exportGrid(f, disk.path() + QStringLiteral("/senetler.txt"));
    EXPECT_TRUE(modals.idle());
    expectTurkish(QStringLiteral("İşlem tamamlanamadı."));
    EXPECT_EQ(disk.entries(), QStringList());
}

} // namespace
