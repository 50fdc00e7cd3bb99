/*
 * Exercises the forms helpers against real Qt widgets: shared windows, message boxes, Enter acting
 * as Tab, twip conversion and placement, and the numbers given to exceptions. The probe windows
 * count in static fields that outlive their instances, so a test can tell a fresh window from a
 * reused one. The counts are compared with absolute values, so another test that loaded the same
 * probe type would upset them. Message tests put an answerer in place for their own scope, except
 * one that presses a button in a real modal box.
 */
#include "platform/db/Errors.h"
#include "platform/forms/EnterAsTab.h"
#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Placement.h"
#include "platform/forms/SharedWindow.h"
#include "platform/sys/InstallConfig.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

struct ProbeWindow : QWidget {
    static inline int loads = 0;
    // Starts as true so that a false afterwards proves formLoad ran and found the window hidden.
    static inline bool visibleDuringLoad = true;
    QLineEdit* box = new QLineEdit(this);
    void formLoad() {
        ++loads;
        visibleDuringLoad = isVisible();
        box->setText(QStringLiteral("loaded"));
    }
};

// Counts in the constructor, since formLoad throws and could not show how many instances were
// made.
struct FailingWindow : QWidget {
    static inline int created = 0;
    FailingWindow() { ++created; }
    void formLoad() { throw std::runtime_error("the load failed"); }
};

// Qt holds back deleteLater until control returns to an event loop, and these tests run none here,
// so the pending deletions are delivered by hand; the null receiver means those of all objects.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(SharedWindows, FirstAccessLoadsHiddenUnloadDiscardsNextAccessLoadsAgain) {
    EXPECT_FALSE(forms::isLoaded<ProbeWindow>());
    ProbeWindow& first = forms::shared<ProbeWindow>();
    EXPECT_EQ(ProbeWindow::loads, 1);
    EXPECT_FALSE(ProbeWindow::visibleDuringLoad);
    EXPECT_FALSE(first.isVisible());
    // The same address and an unchanged load count show that the window was reused.
    EXPECT_EQ(&forms::shared<ProbeWindow>(), &first);
    EXPECT_EQ(ProbeWindow::loads, 1);

    first.box->setText(QStringLiteral("typed"));
    // QPointer turns null when its object is destroyed, which tells real deletion from mere
    // unregistering. `first` dangles after the flush and must not be used again.
    QPointer<ProbeWindow> gone(&first);
    forms::unload<ProbeWindow>();
    EXPECT_FALSE(forms::isLoaded<ProbeWindow>());
    flushDeletes();
    EXPECT_TRUE(gone.isNull());

    ProbeWindow& second = forms::shared<ProbeWindow>();
    EXPECT_EQ(ProbeWindow::loads, 2);
    EXPECT_EQ(second.box->text(), QStringLiteral("loaded")); // the typed text went with the old window
    forms::unloadAll();
    EXPECT_FALSE(forms::isLoaded<ProbeWindow>());
    flushDeletes();
}

TEST(SharedWindows, ALoadThatFailsLeavesNoInstance) {
    EXPECT_THROW(forms::shared<FailingWindow>(), std::runtime_error);
    EXPECT_FALSE(forms::isLoaded<FailingWindow>());
    EXPECT_THROW(forms::shared<FailingWindow>(), std::runtime_error);
    // Two constructions for two calls: the failed first instance was not kept for the second.
    EXPECT_EQ(FailingWindow::created, 2);
}

TEST(MessageBoxes, AnswererSeesTextTitleIconAndButtons) {
    std::vector<forms::MessageRequest> seen;
    forms::ScopedAnswerer answerer([&seen](const forms::MessageRequest& r) {
        seen.push_back(r);
        // Cancel rather than Ok, so the result checked below can be seen to come from this
        // answerer.
        return forms::Answer::Cancel;
    });
    EXPECT_EQ(forms::msgBox(QStringLiteral("Silinsin mi?"), forms::Buttons::OkCancel, forms::Icon::None,
                            QStringLiteral("Silme İşlemi Yapılacak...")),
              forms::Answer::Cancel);
    forms::msgBox(QStringLiteral("no title"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, QStringLiteral("Silme İşlemi Yapılacak..."));
    EXPECT_EQ(seen[0].buttons, forms::Buttons::OkCancel);
    EXPECT_EQ(seen[1].title, QStringLiteral("Tarvolin Senet Takip")); // the application's title
    EXPECT_EQ(seen[1].icon, forms::Icon::None);
}

TEST(MessageBoxes, RealBoxAnswersTheButtonPressed) {
    // Must be queued before msgBox, which blocks until the box is closed; the timer then fires
    // inside the box's own event loop.
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        for (auto* b : box->findChildren<QAbstractButton*>()) {
            if (b->text() == QStringLiteral("Cancel"))
                b->click();
        }
    });
    EXPECT_EQ(forms::msgBox(QStringLiteral("?"), forms::Buttons::OkCancel), forms::Answer::Cancel);
}

TEST(EnterAsTab, EnterMovesOnWithoutReachingTheControl) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* a = new QLineEdit(&window);
    auto* b = new QPlainTextEdit(&window);
    // A plain text edit otherwise takes Tab as a character to insert.
    b->setTabChangesFocus(true);
    layout->addWidget(a);
    layout->addWidget(b);
    forms::installEnterAsTab(&window);
    auto* c = new QLineEdit(&window); // added after the rule was installed
    layout->addWidget(c);
    window.show();
    window.activateWindow();
    // hasFocus is true only in the active window, so the checks below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    a->setFocus();
    QTest::keyClicks(a, QStringLiteral("x"));
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(b->hasFocus());
    // Key_Enter is the keypad's key, Key_Return the main one; both have to move the focus.
    QTest::keyClick(b, Qt::Key_Enter);
    EXPECT_TRUE(c->hasFocus());
    EXPECT_EQ(b->toPlainText(), QString()); // no line break
    EXPECT_EQ(a->text(), QStringLiteral("x"));
    // From the last control the focus wraps round to the first.
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_TRUE(a->hasFocus());
}

TEST(Placement, TwipsAndScreenFractions) {
    // 15 twips make a pixel: 7170 / 15 = 478 and 4125 / 15 = 275.
    EXPECT_EQ(forms::twipsToPixelsX(7170), 478);
    EXPECT_EQ(forms::twipsToPixelsY(4125), 275);
    EXPECT_DOUBLE_EQ(forms::pixelsToTwipsX(1), 15.0);

    QWidget w;
    w.resize(300, 150);
    // Each pair is a fraction of the screen less a fraction of the window, across and then down:
    // 300 * 0.5 = 150 and 150 * 0.5 = 75 are taken off.
    forms::placeOnScreen(w, 0.5, 0.5, 0.5, 0.5);
    const QSize screen = forms::screenSize();
    EXPECT_EQ(w.pos(), QPoint(screen.width() / 2 - 150, screen.height() / 2 - 75));
    // top = screen height / 3 − height / 3; left = screen width / 1.74 − width / 1.5
    forms::placeOnScreen(w, 1 / 1.74, 1 / 1.5, 1.0 / 3, 1.0 / 3);
    // 300 / 1.5 = 200 and 150 / 3 = 50; on an 800 by 600 screen that gives 259.77, rounded to 260,
    // and 150.
    EXPECT_EQ(w.pos(), QPoint(qRound(screen.width() / 1.74 - 200), qRound(screen.height() / 3.0 - 50)));
}

TEST(Failures, TypedErrorsCarryTheCatalogueNumbers) {
    struct Case {
        std::function<void()> raise;
        qint64 number;
    } const cases[] = {
        {[] { throw db::TypeMismatch(QStringLiteral("t")); }, 13},
        {[] { throw db::FieldNotFound(QStringLiteral("f")); }, 3265},
        {[] { throw db::RecordsetStateError(QStringLiteral("r")); }, 3021},
        {[] { throw db::StatementError(QStringLiteral("s"), QStringLiteral("SELECT 1")); }, -2147217900},
        {[] { throw db::UnsupportedSql(QStringLiteral("u")); }, -2147217900},
        {[] { throw db::ConnectionError(QStringLiteral("c")); }, -2147467259},
        {[] { throw db::ConnectionTextError(QStringLiteral("x")); }, 3706},
        {[] { throw sys::ConfigError(QStringLiteral("conf")); }, 75},
        {[] { throw std::runtime_error("other"); }, 5},
    };
    // Catching by reference keeps the thrown type, which the number depends on. The message is
    // printed on a mismatch to tell apart rows that expect the same number.
    for (const Case& c : cases) {
        try {
            c.raise();
        } catch (const std::exception& e) {
            EXPECT_EQ(forms::describeError(e).number, c.number) << e.what();
        }
    }
    const forms::ErrorInfo info = forms::describeError(
        db::StatementError(QStringLiteral("no such table"), QStringLiteral("SELECT * FROM X")));
    EXPECT_TRUE(info.description.contains(QStringLiteral("no such table")));

    std::vector<forms::MessageRequest> seen;
    forms::ScopedAnswerer answerer([&seen](const forms::MessageRequest& r) {
        seen.push_back(r);
        return forms::Answer::Ok;
    });
    // The report arrives as a message box, so the answerer above must be in place or a real box
    // would wait for a click.
    forms::reportUnhandledFailure(db::RecordsetStateError(QStringLiteral("Either BOF or EOF is True")));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].text.contains(QStringLiteral("3021")));
    EXPECT_TRUE(seen[0].text.contains(QStringLiteral("Either BOF or EOF is True")));
}

} // namespace
