// What the dialogs store stands whole or not at all: a collection and the paid mark of the note it
// pays are one transaction, committed before the receipt opens, whether the database refuses the
// second write or the process ends between the writes or while the receipt is open; a series is
// stored only for a stored debtor card; and a save that stood is never reported as failed when
// only the lists cannot be refreshed afterwards.
//
// The process tests run this test program a second time as a child process that saves a
// collection on this test's database, and end the child with SIGKILL at the chosen moment.

#include "notes/CurrencyEdit.h"
#include "notes/FrmSenetEkle.h"
#include "notes/FrmTahsilat.h"
#include "platform/db/Errors.h"
#include "tests/notes/NotesFixture.h"

#include <cstdio>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

namespace {

using notes_test::clickRow;
using notes_test::retype;

const char* const ChildMode = "TARVOLIN_COLLECTION_CHILD";

// The child process: saves a collection for the first note of the first debtor on the database of
// TARVOLIN_PROGRAM_FOLDER. "between" saves without a receipt; "receipt" with the receipt, whose
// preview then stays open. It says on its output how far it came.
TEST(CollectionInAChildProcess, SavesACollectionForTheFirstNote) {
    const QByteArray mode = qgetenv(ChildMode);
    if (mode.isEmpty())
        GTEST_SKIP() << "run by the tests that end it";
    auto say = [](const char* line) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    };
    forms::ScopedAnswerer answerer([&](const forms::MessageRequest& r) {
        std::printf("MESSAGE %s\n", r.text.toUtf8().constData());
        std::fflush(stdout);
        return forms::Answer::Ok;
    });
    reportrunner::ScopedReportStandIn receipt([&](const reportrunner::ReportCall&) {
        say("RECEIPT-OPEN");
        for (;;) // the preview stays open until the process is ended
            QThread::sleep(1);
    });
    OpenMainConnection();
    notes_test::ModalDriver modals;
    FrmSenet& f = forms::shared<FrmSenet>();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    clickRow(ui<grid::Grid>(f, "Sg1"), 1);
    modals.next([&](QWidget* w) {
        auto* d = qobject_cast<FrmTahsilat*>(w);
        ASSERT_NE(d, nullptr);
        ui<QCheckBox>(*d, "ChcYazdir")->setChecked(mode == "receipt");
        say("SAVING");
        QTest::mouseClick(ui<QPushButton>(*d, "Command10"), Qt::LeftButton);
    });
    QTest::mouseClick(ui<QPushButton>(f, "Command14"), Qt::LeftButton);
    say("SAVED"); // reached only when nothing held the save up
}

class Saving : public notes_test::NotesTest {
protected:
    Saving() {
        addDebtor(1, QStringLiteral("Ayşe Demir"));
        addNote(1, 1, 10, 250);
    }
    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    qint64 collections() { return count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")); }
    qint64 paidNotes() {
        return count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE ODEME_DURUM = 1 AND "
                                    "TAHSILAT_NO IS NOT NULL AND [Not] LIKE 'Tahsilat:%'"));
    }

    // Every further write of a note keeps the database busy until the process ends.
    void holdNoteWrites() {
        db().execute(QStringLiteral(
            "CREATE TRIGGER takil BEFORE UPDATE ON TBLSENETLER BEGIN SELECT Count(*) FROM "
            "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n); END"));
    }

    // Starts the child process in `mode` and ends it with SIGKILL once `due` says so; its output so far
    // comes back.
    QByteArray endChildWhen(const char* mode, const std::function<bool(const QByteArray& output)>& due) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildMode), QString::fromLatin1(mode));
        env.insert(QStringLiteral("TARVOLIN_PROGRAM_FOLDER"), folder.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=CollectionInAChildProcess.*")});
        EXPECT_TRUE(child.waitForStarted());
        QByteArray output;
        QElapsedTimer limit;
        limit.start();
        bool ended = false;
        while (!ended && child.state() == QProcess::Running && !limit.hasExpired(90000)) {
            child.waitForReadyRead(50);
            output += child.readAll();
            ended = due(output);
        }
        output += child.readAll();
        EXPECT_TRUE(ended) << "the child did not reach the moment to end it:\n" << output.toStdString();
        child.kill();
        child.waitForFinished();
        EXPECT_FALSE(output.contains("SAVED")) << output.toStdString();
        return output;
    }

    // True once another connection has kept the database's write lock for a second.
    std::function<bool(const QByteArray&)> writeLockHeldForASecond() {
        auto probe = std::make_shared<db::Connection>(folder.connect());
        probe->query(QStringLiteral("PRAGMA busy_timeout = 0"));
        auto since = std::make_shared<QElapsedTimer>();
        return [probe, since](const QByteArray&) {
            bool locked = false;
            try {
                db::Transaction tx(*probe);
            } catch (const db::StatementError&) {
                locked = true;
            }
            if (!locked)
                since->invalidate();
            else if (!since->isValid())
                since->start();
            return locked && since->elapsed() > 1000;
        };
    }

    // A column that no statement delivers: filling the grid fails as long as it is there.
    static std::vector<grid::ColumnLayout> breakGrid(grid::Grid* g) {
        std::vector<grid::ColumnLayout> layout;
        for (int c = 1; c <= g->columnCount(); ++c)
            layout.push_back(g->column(c));
        std::vector<grid::ColumnLayout> broken = layout;
        broken.push_back({QStringLiteral("YOK"), QStringLiteral("Yok")});
        g->setColumns(broken);
        return layout;
    }
};

TEST_F(Saving, ARefusedSecondWriteStoresNeitherTheCollectionNorThePaidMark) {
    db().execute(QStringLiteral(
        "CREATE TRIGGER dolu BEFORE UPDATE ON TBLSENETLER BEGIN SELECT RAISE(ABORT, 'disk dolu'); END"));
    FrmSenet& f = openForm();
    clickRow(ui<grid::Grid>(f, "Sg1"), 1);
    inModalDialog<FrmTahsilat>(ui<QPushButton>(f, "Command14"), "Command9", [&](FrmTahsilat& dialog) {
        FrmTahsilat* d = &dialog;
        click(ui<QPushButton>(*d, "Command10"));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Tahsilat kaydedilemedi")))
            << messages[0].text;
        EXPECT_TRUE(messages[0].text.contains(QStringLiteral("disk dolu"))) << messages[0].text;
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(collections(), 0);
        EXPECT_TRUE(reports->calls.empty()); // no receipt of what was not stored
        // Once the database takes the write, both are stored.
        db().execute(QStringLiteral("DROP TRIGGER dolu"));
        click(ui<QPushButton>(*d, "Command10"));
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(collections(), 1);
    EXPECT_EQ(paidNotes(), 1);
    EXPECT_EQ(reports->calls.size(), 1);

    // Cancelling the collection is one transaction as well: a refused note write keeps both.
    db().execute(QStringLiteral(
        "CREATE TRIGGER dolu BEFORE UPDATE ON TBLSENETLER BEGIN SELECT RAISE(ABORT, 'disk dolu'); END"));
    clickRow(ui<grid::Grid>(f, "Sg1"), 1);
    messages.clear();
    click(ui<QPushButton>(f, "Command16"));
    EXPECT_EQ(messages.size(), 2u) << messageTexts().join(u'|'); // the question, then the failure
    EXPECT_EQ(collections(), 1);
    EXPECT_EQ(paidNotes(), 1);
}

TEST_F(Saving, AProcessEndingBetweenTheTwoWritesStoresNeither) {
    holdNoteWrites();
    const QByteArray output = endChildWhen("between", writeLockHeldForASecond());
    EXPECT_TRUE(output.contains("SAVING")) << output.toStdString();
    db().execute(QStringLiteral("DROP TRIGGER takil"));
    EXPECT_EQ(collections(), 0);
    EXPECT_EQ(paidNotes(), 0);
}

TEST_F(Saving, AProcessEndingWhileTheReceiptIsOpenKeepsBoth) {
    endChildWhen("receipt", [](const QByteArray& output) { return output.contains("RECEIPT-OPEN"); });
    EXPECT_EQ(collections(), 1);
    EXPECT_EQ(paidNotes(), 1);
}

TEST_F(Saving, AStoredCollectionWhoseListsCannotBeRefreshedClosesTheDialogAndSaysSo) {
    FrmSenet& f = openForm();
    clickRow(ui<grid::Grid>(f, "Sg1"), 1);
    inModalDialog<FrmTahsilat>(ui<QPushButton>(f, "Command14"), "Command9", [&](FrmTahsilat& dialog) {
        FrmTahsilat* d = &dialog;
        const auto layout = breakGrid(ui<grid::Grid>(f, "Sg2"));
        click(ui<QPushButton>(*d, "Command10"));
        ui<grid::Grid>(f, "Sg2")->setColumns(layout);
        EXPECT_FALSE(d->isVisible()); // a second "Kaydet" would store it twice
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(
            messages[0].text.startsWith(QStringLiteral("Tahsilat kaydedildi, ancak liste yenilenemedi.")))
            << messages[0].text;
    });
    EXPECT_EQ(collections(), 1);
    EXPECT_EQ(paidNotes(), 1);
    EXPECT_EQ(reports->calls.size(), 1); // the receipt of the stored collection
    EXPECT_EQ(ui<grid::Grid>(f, "Sg2")->rowCount(), 1);     // the form's next activation showed it after all
}

TEST_F(Saving, AStoredSeriesWhoseListsCannotBeRefreshedClosesTheDialogAndSaysSo) {
    FrmSenet& f = openForm();
    inModalDialog<FrmSenetEkle>(ui<QPushButton>(f, "Command15"), "PushButton1", [&](FrmSenetEkle& dialog) {
        FrmSenetEkle* d = &dialog;
        retype(ui<notes::CurrencyEdit>(*d, "Senetler_Tutar"), QStringLiteral("300"));
        ui<QSpinBox>(*d, "TxtTaksitSayi")->setValue(3);
        click(ui<QPushButton>(*d, "TaksitHesapla"));
        const auto layout = breakGrid(ui<grid::Grid>(f, "Sg1"));
        click(ui<QPushButton>(*d, "ButTahsilat"));
        ui<grid::Grid>(f, "Sg1")->setColumns(layout);
        EXPECT_FALSE(d->isVisible());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.startsWith(
            QStringLiteral("Senetler kaydedildi, ancak senet listesi yenilenemedi.")))
            << messages[0].text;
        EXPECT_FALSE(messages[0].text.contains(QStringLiteral("hiçbir senet yazılmadı")));
    });
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE GENEL_ID = 1")), 4);
    EXPECT_EQ(ui<grid::Grid>(f, "Sg1")->rowCount(), 4);
}

TEST_F(Saving, NoSeriesIsStoredForACardThatIsNotStoredYet) {
    FrmSenet& f = openForm();
    auto series = [&](bool stored) {
        inModalDialog<FrmSenetEkle>(
            ui<QPushButton>(f, "Command15"), "PushButton1", [&, stored](FrmSenetEkle& dialog) {
                FrmSenetEkle* d = &dialog;
                const size_t before = messages.size();
                retype(ui<notes::CurrencyEdit>(*d, "Senetler_Tutar"), QStringLiteral("100"));
                ui<QSpinBox>(*d, "TxtTaksitSayi")->setValue(2);
                click(ui<QPushButton>(*d, "TaksitHesapla"));
                click(ui<QPushButton>(*d, "ButTahsilat"));
                if (stored) {
                    EXPECT_FALSE(d->isVisible());
                    EXPECT_EQ(messages.size(), before);
                    return;
                }
                ASSERT_EQ(messages.size(), before + 1);
                EXPECT_EQ(messages.back().text, QStringLiteral(" Öncelikle Kişi Kartı Seçiniz"));
                EXPECT_TRUE(d->isVisible());
            });
    };
    // "Yeni Kayıt" proposes key 2; no card is stored under it yet.
    click(ui<QPushButton>(f, "Command2"));
    ASSERT_EQ(f.selectedDebtor(), 2);
    series(false);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE GENEL_ID = 2")), 0);

    click(ui<QPushButton>(f, "Command2"));
    retype(ui<QLineEdit>(f, "B_ADI"), QStringLiteral("Yeni Borçlu"));
    click(ui<QPushButton>(f, "Command3"));
    series(true);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE GENEL_ID = 2")), 2);
}

} // namespace
