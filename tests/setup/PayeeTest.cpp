// The payee on every note: an installation made by the set-up program, run as an installer runs it
// (the institution's name in the environment, or typed on a terminal), then a debtor's series made and
// printed through the note form; the printed note, read back from its PDF with pdftotext, names the
// institution as the payee, and so do the contract's creditor and the warning letter's claimant.

#include "app/Module1.h"
#include "notes/CurrencyEdit.h"
#include "notes/FrmSenet.h"
#include "notes/FrmSenetEkle.h"
#include "notes/store/NoteStore.h"
#include "notes/Today.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/ProgramEnd.h"
#include "platform/forms/SharedWindow.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "reportrunner/ReportCall.h"
#include "tests/notes/NotesFixture.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/setup/SetupRun.h"

#include <QFileInfo>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

using notes_test::clickRow;
using notes_test::clickTool;
using notes_test::retype;

// What the report runner prints for `call`: the program's own template (as staged) filled by the
// call's statement on the call's database, exported as a PDF and read back as text, blanks folded.
QString printedText(const reportrunner::ReportCall& call, const QString& pdf) {
    report::Report r;
    const QString name = QFileInfo(call.TemplatePath).fileName();
    if (!r.loadFromFile(qEnvironmentVariable("TARVOLIN_STAGE_DIR") + QStringLiteral("/raporlar/Senet/") + name)) {
        ADD_FAILURE() << "cannot load " << name.toStdString();
        return {};
    }
    auto* database = dynamic_cast<report::DatabaseComponent*>(r.findObject(u"ADODatabase1"));
    auto* query = dynamic_cast<report::QueryComponent*>(r.findObject(u"ADOQuery1"));
    if (!database || !query) {
        ADD_FAILURE() << name.toStdString() << " lacks its database or query";
        return {};
    }
    database->setConnectionText(call.ConnectionString);
    database->setConnected(true);
    query->setSql(call.SqlText);
    if (!r.prepare()) {
        ADD_FAILURE() << name.toStdString() << ": " << r.lastError().toStdString();
        return {};
    }
    report::PdfExport().exportTo(r.prepared(), pdf);
    return QString::fromUtf8(report_tests::runTool(QStringLiteral("pdftotext"),
                                                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                    QStringLiteral("-")}))
        .simplified();
}

// The note form on the installation in `folder`: a debtor card, a series of three notes made through
// the series dialog, then the note, contract and warning letter printed. Returns what each printed.
QStringList printNotesOf(const QString& folder) {
    qputenv("TARVOLIN_PROGRAM_FOLDER", folder.toUtf8());
    std::vector<forms::MessageRequest> messages;
    forms::ScopedAnswerer answerer([&](const forms::MessageRequest& r) {
        messages.push_back(r);
        return forms::Answer::Ok;
    });
    forms::ScopedProgramEnd end([](int code) { ADD_FAILURE() << "the program ended with " << code; });
    notes::ScopedToday today(QDate(2025, 3, 1));
    reportrunner::RecordingReportStandIn reports;
    notes_test::ModalDriver modals;
    OpenMainConnection();
    QStringList printed;
    {
        notes::DebtorCard card;
        card.id = 1;
        card.texts[0] = QStringLiteral("Ayşe Demir");
        notes::NoteStore(MainConnection()).saveDebtorCard(card);
        FrmSenet& f = forms::shared<FrmSenet>();
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        clickRow(ui<grid::Grid>(f, "sg3"), 1);
        modals.next([](QWidget* w) {
            auto* d = qobject_cast<FrmSenetEkle*>(w);
            ASSERT_NE(d, nullptr);
            retype(ui<notes::CurrencyEdit>(*d, "Senetler_Tutar"), QStringLiteral("900"));
            ui<QSpinBox>(*d, "TxtTaksitSayi")->setValue(3);
            QTest::mouseClick(ui<QPushButton>(*d, "TaksitHesapla"), Qt::LeftButton);
            QTest::mouseClick(ui<QPushButton>(*d, "ButTahsilat"), Qt::LeftButton);
        });
        clickTool(ui<QToolBar>(f, "ToolBar22"), "YKE");
        EXPECT_TRUE(modals.idle());
        EXPECT_EQ(MainConnection().scalar(QStringLiteral("SELECT Count(*) FROM TBLSENETLER")).toInt(), 3);
        ui<QTabWidget>(f, "TabControl")->setCurrentIndex(1);
        for (const char* button : {"Senet_A4", "Sozlesme1", "ihtarname"})
            ui<QPushButton>(f, button)->click();
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
        QTemporaryDir out;
        for (const reportrunner::ReportCall& call : reports.calls)
            printed << printedText(call, out.filePath(QFileInfo(call.TemplatePath).completeBaseName() +
                                                      QStringLiteral(".pdf")));
    }
    forms::unloadAll();
    notes_test::flushDeletes();
    MainConnection() = db::Connection();
    LoginConnection() = db::Connection();
    qunsetenv("TARVOLIN_PROGRAM_FOLDER");
    return printed;
}

TEST(Payee, TheInstitutionNamedAtTheSetUpIsThePayeeOfEveryPrintedNote) {
    const struct {
        const char* how;
        std::function<int(const QString&)> setUp;
    } ways[] = {
        {"in the environment",
         [](const QString& folder) {
             return setup_test::runSetup(folder, QStringLiteral("yönetici"), QStringLiteral("p"));
         }},
        {"on the terminal",
         [](const QString& folder) {
             return setup_test::runSetupOnTerminal(
                 folder, {"TARVOLIN_ADMIN_USER=yönetici", "TARVOLIN_ADMIN_PASSWORD=p"},
                 {{"Institution's name", setup_test::Institution.toStdString()}, {"short name", ""}});
         }},
    };
    const QString payee = setup_test::Institution;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        QTemporaryDir folder;
        ASSERT_EQ(way.setUp(folder.path()), 0);
        const QStringList printed = printNotesOf(folder.path());
        ASSERT_EQ(printed.size(), 3);
        EXPECT_TRUE(printed[0].contains(QStringLiteral("Sayın %1 veyahut emrühavale").arg(payee))) << printed[0];
        EXPECT_TRUE(printed[1].contains(QStringLiteral("Alacaklı : %1").arg(payee))) << printed[1];
        EXPECT_TRUE(printed[2].contains(QStringLiteral("İHTAR EDEN %1").arg(payee))) << printed[2];
    }
}

} // namespace
