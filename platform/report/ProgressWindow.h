#pragma once
// The window that shows long work of the engine (an export, a print job) as it goes: what is being
// done, the page it has reached (n of N) on a bar, and a button that stops it. It shows itself only
// once the work has run for a moment, so that short work passes without it. While the work runs the
// program's windows go on painting, and what the user does goes to this window alone, from the
// work's first page on: the others take no command. Once shown it is modal to the window it works
// for (it asks nothing, and goes when the work ends), so that the window manager keeps it above that
// window whatever the user clicks: its stop stays in reach.

#include "platform/report/WorkProgress.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace report {

class ProgressWindow : public QDialog, public WorkProgress {
    Q_OBJECT
public:
    // How long the work runs before the window shows, and how often it lets the program's events
    // run while the work goes on, in milliseconds.
    static constexpr int ShowAfterMs = 500;
    static constexpr int TurnEveryMs = 40;

    // `work` names the work ("PDF dosyası dışa aktarılıyor"); the window stands over `parent`'s
    // window (none: over the others).
    ProgressWindow(const QString& work, QWidget* parent);

    void pageDone(int page, int pages, Pass pass) override;
    // Keeps what the user does from every other window once the work has begun.
    bool eventFilter(QObject* target, QEvent* event) override;
    // The cancel button, Esc and closing the window: the window says at once that the work stops,
    // and it stops at its next page.
    void reject() override;
    bool cancelled() const { return cancelled_; }

    QLabel* lblIs = nullptr;
    QLabel* lblSayfa = nullptr;
    QProgressBar* pbrIlerleme = nullptr;
    QPushButton* btnIptal = nullptr;

protected:
    // Milliseconds of a steady clock (tests put a clock of their own in its place).
    virtual qint64 clockMs() const;

private:
    void showPage(int page, int pages, Pass pass);

    qint64 began_ = -1;   // when the first page was done; -1: not yet
    qint64 lastTurn_ = 0; // when the events last ran
    bool cancelled_ = false;
    bool readFirst_ = false; // the work read every page before it wrote them
};

// What the user reads when he stopped an export, a print job or the sending of the report by e-mail.
QString exportStoppedMessage();
QString printStoppedMessage();
QString mailStoppedMessage();

} // namespace report
