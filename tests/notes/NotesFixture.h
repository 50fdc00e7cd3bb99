#pragma once
// What the note windows' tests share: a program folder of their own with the main connection open,
// message boxes answered by the test, the report runner replaced by a recording stand-in, today
// fixed at 1 March 2025, a driver for the modal windows that the commands open, and the ways a user
// reaches the widgets (clicks on grid rows, typing Turkish letters).

#include "app/Module1.h"
#include "notes/FrmSenet.h"
#include "notes/Today.h"
#include "platform/db/Connection.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/ProgramEnd.h"
#include "platform/forms/SharedWindow.h"
#include "platform/grid/Grid.h"
#include "reportrunner/ReportCall.h"
#include "tests/support/Controls.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/Typing.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <vector>

inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}

namespace notes_test {

inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
    return QTest::qWaitFor(done, timeoutMs);
}

// Gives `widget` the focus and types `text` key by key, letters beyond ASCII ("İ", "ş") included.
inline void typeText(QWidget* widget, const QString& text) {
    widget->setFocus();
    testing_support::typeText(widget, text);
}

// Replaces what a box holds by `text`, as a user selecting all and typing.
inline void retype(QWidget* widget, const QString& text) {
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    typeText(widget, text);
}

inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Clicks data row `row` of a grid (1-based) with the mouse, on its first shown column.
inline void clickRow(grid::Grid* g, int row, bool doubleClick = false) {
    QTableView* v = g->view();
    int column = 1;
    while (column < v->model()->columnCount() && v->isColumnHidden(column))
        ++column;
    const QRect r = v->visualRect(v->model()->index(row - 1, column));
    if (doubleClick)
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
    else
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
}

// Clicks the tool named `name` of a tool bar.
inline void clickTool(QToolBar* bar, const char* name) {
    for (QAction* a : bar->actions()) {
        if (a->objectName() == QLatin1String(name)) {
            QWidget* button = bar->widgetForAction(a);
            ASSERT_NE(button, nullptr) << name;
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no tool " << name;
}

// Runs the queued actions, one each, on the modal windows that open next. A modal window that
// stays open longer than the time limit is closed and the test fails.
class ModalDriver {
public:
    ModalDriver() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    void next(std::function<void(QWidget*)> action) { queue_.push_back(std::move(action)); }
    bool idle() const { return queue_.empty(); }
    int seen() const { return seen_; }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            current_ = nullptr;
            return;
        }
        if (modal == current_) {
            if (++ticks_ > 3000) { // 15 s
                ADD_FAILURE() << "a modal window stayed open: " << modal->objectName().toStdString();
                modal->close();
            }
            return;
        }
        // A user meets the window once it is the active one.
        if (!modal->isActiveWindow() && ++waiting_ < 100)
            return;
        waiting_ = 0;
        current_ = modal;
        ticks_ = 0;
        ++seen_;
        if (queue_.empty())
            return;
        auto action = std::move(queue_.front());
        queue_.pop_front();
        QPointer<QWidget> guard(modal);
        action(modal);
    }

    QTimer timer_;
    std::deque<std::function<void(QWidget*)>> queue_;
    QPointer<QWidget> current_;
    int ticks_ = 0;
    int waiting_ = 0;
    int seen_ = 0;
};

class NotesTest : public ::testing::Test {
protected:
    NotesTest()
        : today_(QDate(2025, 3, 1)), answerer_([this](const forms::MessageRequest& r) {
              messages.push_back(r);
              return answer;
          }),
          end_([this](int code) { endCodes.push_back(code); }) {
        OpenMainConnection();
        reports.emplace();
    }

    ~NotesTest() override {
        forms::unloadAll();
        flushDeletes();
        MainConnection() = db::Connection();
        LoginConnection() = db::Connection();
    }

    db::Connection& db() { return MainConnection(); }
    qint64 count(const QString& sql, const db::Params& params = {}) {
        return db().scalar(sql, params).toInt();
    }

    // A debtor card with the given borrower's name (and optionally identity number and free code).
    qint64 addDebtor(qint64 id, const QString& name, const QString& identity = {}, const QString& code = {}) {
        db().insertRow(QStringLiteral("TBLSENETKIMLIK"),
                       {{QStringLiteral("ID"), id},
                        {QStringLiteral("B_ADI"), name},
                        {QStringLiteral("B_ADRES"), QStringLiteral("Adres ") + name},
                        {QStringLiteral("B_TC"), identity},
                        {QStringLiteral("B_OZEL_KOD"), code},
                        {QStringLiteral("K_ADI"), QStringLiteral("Kefil ") + name}});
        return id;
    }

    // A note of a debtor: the ID within its series, the tracking number, the amount in lira, the due
    // date, paid or not.
    void addNote(qint64 debtor, int id, int tracking, double amount, QDate due = QDate(2025, 3, 31),
                 bool paid = false, const QString& creditor = QStringLiteral("Örnek Kooperatif")) {
        db().insertRow(QStringLiteral("TBLSENETLER"),
                       {{QStringLiteral("GENEL_ID"), debtor},
                        {QStringLiteral("ID"), id},
                        {QStringLiteral("TAKIP_NO"), tracking},
                        {QStringLiteral("SENET_THR"), QDate(2025, 3, 1)},
                        {QStringLiteral("VEDE_THR"), due},
                        {QStringLiteral("PARA_BIRIMI"), QStringLiteral("TL")},
                        {QStringLiteral("TUTAR"), db::Money::fromDouble(amount)},
                        {QStringLiteral("Not"), QString()},
                        {QStringLiteral("ODEME_DURUM"), paid ? QStringLiteral("1") : QStringLiteral("0")},
                        {QStringLiteral("ALACAKLI"), creditor},
                        {QStringLiteral("Senet_No"), id}});
    }

    void addCollection(qint64 debtor, int id, int number, double amount) {
        db().insertRow(QStringLiteral("TBLSENET_ODENEN"),
                       {{QStringLiteral("GENEL_ID"), debtor},
                        {QStringLiteral("ID"), id},
                        {QStringLiteral("TASILAT_NO"), number},
                        {QStringLiteral("ODEME_TARIH"), QDate(2025, 3, 1)},
                        {QStringLiteral("PARA_BIRIMI"), QStringLiteral("TL")},
                        {QStringLiteral("TUTAR"), db::Money::fromDouble(amount)},
                        {QStringLiteral("Not"), QString()}});
    }

    // The note form, shown and active (its first activation has run).
    FrmSenet& openForm() {
        FrmSenet& f = forms::shared<FrmSenet>();
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        return f;
    }

    // Clicks `opener`, a button that shows a `Dialog` modally, and runs `action` on the dialog while it
    // is open; a dialog still open afterwards is closed with its button named `cancel`.
    template <class Dialog>
    void inModalDialog(QPushButton* opener, const char* cancel, const std::function<void(Dialog&)>& action) {
        modals.next([action, cancel](QWidget* w) {
            auto* d = qobject_cast<Dialog*>(w);
            ASSERT_NE(d, nullptr);
            action(*d);
            if (d->isVisible())
                QTest::mouseClick(ui<QPushButton>(*d, cancel), Qt::LeftButton);
        });
        QTest::mouseClick(opener, Qt::LeftButton);
        EXPECT_TRUE(modals.idle());
    }

    // Saves a picture of `w` for a person to look at, as <TARVOLIN_SCREENSHOT_DIR>/<name>.png when
    // that folder is named.
    static void screenshot(QWidget* w, const QString& name) { testing_support::saveScreenshot(*w, name); }

    QStringList messageTexts() const {
        QStringList t;
        for (const auto& m : messages)
            t << m.text;
        return t;
    }

    testing_support::TempProgramFolder folder;
    std::vector<forms::MessageRequest> messages;
    forms::Answer answer = forms::Answer::Ok;
    std::vector<int> endCodes;
    std::optional<reportrunner::RecordingReportStandIn> reports;
    ModalDriver modals;

private:
    notes::ScopedToday today_;
    forms::ScopedAnswerer answerer_;
    forms::ScopedProgramEnd end_;
};

} // namespace notes_test
