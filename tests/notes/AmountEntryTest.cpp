// Amounts as the user types them: every amount box reads what it shows ("." groups thousands, ","
// is the decimal sign), rounds to the kuruş it shows, and refuses what is no amount or too large,
// keeping the focus and the typed text; the series and collection dialogs store what was typed.

#include "notes/CurrencyEdit.h"
#include "notes/FrmSenetEkle.h"
#include "notes/FrmTahsilat.h"
#include "tests/notes/NotesFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using notes_test::clickRow;
using notes_test::retype;
using notes_test::waitFor;

const QString NotAnAmount = QStringLiteral("bir tutar değil");
const QString TooLarge = QStringLiteral("çok büyük");

class AmountEntry : public notes_test::NotesTest {
protected:
    // The series dialog opened from the note form; `action` works on it while it is open.
    void withSeriesDialog(const std::function<void(FrmSenetEkle&)>& action) {
        inModalDialog(ui<QPushButton>(openForm(), "Command15"), "PushButton1", action);
    }
    // The collection dialog opened for the first note of the notes grid, its receipt unticked.
    void withCollectionDialog(const std::function<void(FrmTahsilat&)>& action) {
        FrmSenet& f = openForm();
        clickRow(ui<grid::Grid>(f, "Sg1"), 1);
        inModalDialog<FrmTahsilat>(ui<QPushButton>(f, "Command14"), "Command9", [&](FrmTahsilat& d) {
            ui<QCheckBox>(d, "ChcYazdir")->setChecked(false);
            action(d);
        });
    }
    QStringList messagesSince(size_t first) const {
        QStringList texts;
        for (size_t i = first; i < messages.size(); ++i)
            texts << messages[i].text;
        return texts;
    }
};

TEST_F(AmountEntry, TheBoxReadsWhatItShowsAndRefusesWhatIsNoAmount) {
    QWidget window;
    auto* box = new notes::CurrencyEdit(&window);
    auto* next = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(next);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case {
        const char* typed;
        const char* shown;   // the amount as the box shows it after leaving it
        const char* refusal; // or why it is refused
    };
    const Case cases[] = {
        {"1.000", "1.000,00", nullptr},
        {"1.000.000", "1.000.000,00", nullptr},
        {"12.345", "12.345,00", nullptr},
        {"1.000,50", "1.000,50", nullptr},
        {"1000,5", "1.000,50", nullptr},
        {"1,5", "1,50", nullptr},
        {" 250 ", "250,00", nullptr},
        {"1000.5", "1.000,50", nullptr}, // a numeric keypad's decimal point
        {"12.34", "12,34", nullptr},
        {",75", "0,75", nullptr},
        {"", "0,00", nullptr},
        {"-5", "-5,00", nullptr},
        // Decimals beyond the kuruş: halves to the even kuruş.
        {"0,125", "0,12", nullptr},
        {"0,135", "0,14", nullptr},
        {"0,1251", "0,13", nullptr},
        {"-1.234,565", "-1.234,56", nullptr},
        {"99.999.999.999,99", "99.999.999.999,99", nullptr},
        {"abc", nullptr, "no amount"},
        {"1e5", nullptr, "no amount"},
        {"1.00.0", nullptr, "no amount"},
        {"1,2,3", nullptr, "no amount"},
        {"12a", nullptr, "no amount"},
        {"1 000", nullptr, "no amount"},
        {"1.", nullptr, "no amount"},
        {"-", nullptr, "no amount"},
        {"+5", nullptr, "no amount"},
        {"0.500", nullptr, "no amount"},
        {"1.2345", nullptr, "no amount"},
        {"100.000.000.000", nullptr, "too large"},
        {"99.999.999.999,995", nullptr, "too large"},
        {"12345678901234567", nullptr, "too large"},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(c.typed);
        box->setValue(db::Money::fromWhole(7)); // an old value that must not stand for the typed text
        messages.clear();
        retype(box, typed);
        QTest::keyClick(box, Qt::Key_Tab);
        if (c.shown) {
            EXPECT_TRUE(messages.empty()) << messageTexts().join(u'|');
            EXPECT_TRUE(box->hasAmount());
            EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
            EXPECT_EQ(box->value().toTurkishString(), QString::fromUtf8(c.shown));
            EXPECT_EQ(box->value().units() % 100, 0); // whole kuruş
            EXPECT_TRUE(next->hasFocus());
            continue;
        }
        // Refused: one clear message, the focus back in the box, the typed text kept.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.contains(
            QLatin1String(c.refusal) == QLatin1String("too large") ? TooLarge : NotAnAmount))
            << messages[0].text;
        EXPECT_EQ(messages[0].title, QStringLiteral("Uyarı"));
        EXPECT_TRUE(waitFor([&] { return box->hasFocus(); }));
        EXPECT_EQ(box->text(), typed);
        EXPECT_FALSE(box->hasAmount());
        EXPECT_FALSE(box->confirmAmount());
    }
}

// The series dialog stores the total as typed, in one note; what is no amount, and a total that
// leaves a note without a kuruş, make no series.
TEST_F(AmountEntry, TheSeriesDialogStoresTheTotalAsTypedAndRefusesTheRest) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    const std::pair<const char*, db::Money> stored[] = {
        {"1.000", db::Money::fromWhole(1000)},      {"12.345", db::Money::fromWhole(12345)},
        {"1000.5", db::Money::fromUnits(10005000)}, {"1.000.000", db::Money::fromWhole(1000000)},
        {"2,675", db::Money::fromUnits(26800)},
    };
    for (const auto& [typed, amount] : stored) {
        SCOPED_TRACE(typed);
        withSeriesDialog([&](FrmSenetEkle& d) {
            retype(ui<notes::CurrencyEdit>(d, "Senetler_Tutar"), QString::fromUtf8(typed));
            ui<QSpinBox>(d, "TxtTaksitSayi")->setValue(1);
            QTest::mouseClick(ui<QPushButton>(d, "TaksitHesapla"), Qt::LeftButton);
            QTest::mouseClick(ui<QPushButton>(d, "ButTahsilat"), Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT TUTAR FROM TBLSENETLER ORDER BY TAKIP_NO DESC")).toMoney(),
            amount);
    }
    EXPECT_TRUE(messages.empty()) << messageTexts().join(u'|');
    const qint64 before = count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER"));

    struct Refusal {
        const char* typed;
        int count;
        const char* message;
    };
    const Refusal refusals[] = {
        {"1e5", 1, "bir tutar değil"}, {"1.00.0", 2, "bir tutar değil"}, {"0", 1, "sıfırdan büyük"},
        {"-5", 2, "sıfırdan büyük"},   {"0,02", 3, "en az 0,01"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.typed);
        withSeriesDialog([&](FrmSenetEkle& d) {
            const size_t first = messages.size();
            retype(ui<notes::CurrencyEdit>(d, "Senetler_Tutar"), QString::fromUtf8(r.typed));
            ui<QSpinBox>(d, "TxtTaksitSayi")->setValue(r.count);
            QTest::mouseClick(ui<QPushButton>(d, "TaksitHesapla"), Qt::LeftButton);
            ASSERT_EQ(messagesSince(first).size(), 1) << messagesSince(first).join(u'|');
            EXPECT_TRUE(messagesSince(first)[0].contains(QString::fromUtf8(r.message)));
            EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->rowCount(), 0);
            EXPECT_TRUE(waitFor([&] { return ui<notes::CurrencyEdit>(d, "Senetler_Tutar")->hasFocus(); }));
            EXPECT_EQ(ui<notes::CurrencyEdit>(d, "Senetler_Tutar")->text(), ui<notes::CurrencyEdit>(d, "Senetler_Tutar")->hasAmount()
                                                    ? ui<notes::CurrencyEdit>(d, "Senetler_Tutar")->value().toTurkishString()
                                                    : QString::fromUtf8(r.typed));
            QTest::mouseClick(ui<QPushButton>(d, "ButTahsilat"), Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
        });
    }
    // A series computed, then a total that is no amount: nothing is stored from the old preview.
    withSeriesDialog([&](FrmSenetEkle& d) {
        retype(ui<notes::CurrencyEdit>(d, "Senetler_Tutar"), QStringLiteral("300"));
        ui<QSpinBox>(d, "TxtTaksitSayi")->setValue(3);
        QTest::mouseClick(ui<QPushButton>(d, "TaksitHesapla"), Qt::LeftButton);
        ASSERT_EQ(ui<grid::Grid>(d, "Sg1")->rowCount(), 3);
        const size_t first = messages.size();
        retype(ui<notes::CurrencyEdit>(d, "Senetler_Tutar"), QStringLiteral("3OO"));
        QTest::mouseClick(ui<QPushButton>(d, "ButTahsilat"), Qt::LeftButton);
        EXPECT_EQ(messagesSince(first).size(), 1);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(ui<notes::CurrencyEdit>(d, "Senetler_Tutar")->text(), QStringLiteral("3OO"));
        // "Vazgec" leaves without a word about the amount.
        QTest::mouseClick(ui<QPushButton>(d, "PushButton1"), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(messagesSince(first).size(), 1);
    });
    // Nor does Escape.
    withSeriesDialog([&](FrmSenetEkle& d) {
        const size_t first = messages.size();
        retype(ui<notes::CurrencyEdit>(d, "Senetler_Tutar"), QStringLiteral("abc"));
        QTest::keyClick(ui<notes::CurrencyEdit>(d, "Senetler_Tutar"), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        QApplication::processEvents();
        EXPECT_EQ(messagesSince(first).size(), 0);
    });
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER")), before);
}

// The collection dialog stores the amount as typed, a typed 0 included; what is no amount stores
// nothing until it is corrected.
TEST_F(AmountEntry, TheCollectionDialogStoresTheAmountAsTyped) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    const std::pair<const char*, db::Money> stored[] = {
        {"1.000,50", db::Money::fromUnits(10005000)},
        {"0", db::Money()},
    };
    for (const auto& [typed, amount] : stored) {
        SCOPED_TRACE(typed);
        addNote(1, 1, 1, 2000);
        withCollectionDialog([&](FrmTahsilat& d) {
            retype(ui<notes::CurrencyEdit>(d, "TxtTutar"), QString::fromUtf8(typed));
            QTest::mouseClick(ui<QPushButton>(d, "Command10"), Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT TUTAR FROM TBLSENET_ODENEN ORDER BY ID DESC")).toMoney(),
                  amount);
        db().execute(QStringLiteral("DELETE FROM TBLSENETLER"));
        forms::unloadAll(); // the next opening shows the stored state
        notes_test::flushDeletes();
    }
    EXPECT_TRUE(messages.empty()) << messageTexts().join(u'|');

    addNote(1, 1, 1, 2000);
    withCollectionDialog([&](FrmTahsilat& d) {
        retype(ui<notes::CurrencyEdit>(d, "TxtTutar"), QStringLiteral("1.000.0"));
        QTest::mouseClick(ui<QPushButton>(d, "Command10"), Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.contains(NotAnAmount));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(ui<notes::CurrencyEdit>(d, "TxtTutar")->text(), QStringLiteral("1.000.0"));
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENET_ODENEN")), 2);
        retype(ui<notes::CurrencyEdit>(d, "TxtTutar"), QStringLiteral("1.000"));
        QTest::mouseClick(ui<QPushButton>(d, "Command10"), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT TUTAR FROM TBLSENET_ODENEN ORDER BY ID DESC")).toMoney(),
              db::Money::fromWhole(1000));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE ODEME_DURUM = 1")), 1);
}

} // namespace
