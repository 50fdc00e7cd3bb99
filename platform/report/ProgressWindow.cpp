#include "platform/report/ProgressWindow.h"

#include "platform/forms/EnterPressesButton.h"

#include <algorithm>
#include <chrono>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace report {

namespace {

constexpr int BarSteps = 1000;

// What the user does with the mouse, the keys or a touch.
bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

ProgressWindow::ProgressWindow(const QString& work, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmIlerleme"));
    setWindowTitle(QStringLiteral("Rapor"));
    auto* layout = new QVBoxLayout(this);
    lblIs = new QLabel(work + QStringLiteral("..."), this);
    lblIs->setObjectName(QStringLiteral("lblIs"));
    layout->addWidget(lblIs);
    lblSayfa = new QLabel(this);
    lblSayfa->setObjectName(QStringLiteral("lblSayfa"));
    layout->addWidget(lblSayfa);
    pbrIlerleme = new QProgressBar(this);
    pbrIlerleme->setObjectName(QStringLiteral("pbrIlerleme"));
    pbrIlerleme->setRange(0, BarSteps);
    pbrIlerleme->setTextVisible(false);
    pbrIlerleme->setMinimumWidth(320);
    layout->addWidget(pbrIlerleme);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnIptal = new QPushButton(QStringLiteral("İptal"), this);
    btnIptal->setObjectName(QStringLiteral("btnIptal"));
    buttons->addWidget(btnIptal);
    layout->addLayout(buttons);
    connect(btnIptal, &QPushButton::clicked, this, &ProgressWindow::reject);
    // Shown, it is modal to the window it works for, so that the window manager keeps it above that
    // window whatever is clicked, and minimises and shows it again with that window.
    setWindowModality(Qt::WindowModal);
    // The work stops by a deliberate act alone: a click on İptal, Escape, or Space or Enter once the
    // user has moved to İptal. When the window shows, the window itself has the keyboard, so that
    // what the user was typing at that moment stops nothing; İptal is no default button.
    btnIptal->setAutoDefault(false);
    forms::pressFocusedButtonWithEnter(this);
    setFocus();
}

bool ProgressWindow::eventFilter(QObject* target, QEvent* event) {
    if (!isUserInput(event->type()))
        return QDialog::eventFilter(target, event);
    if (target == static_cast<QObject*>(windowHandle()))
        return false;
    auto* widget = qobject_cast<QWidget*>(target);
    return !(widget && (widget == this || isAncestorOf(widget)));
}

void ProgressWindow::reject() {
    // The window stays until the work has stopped.
    cancelled_ = true;
    btnIptal->setEnabled(false);
    lblSayfa->setText(QStringLiteral("Durduruluyor..."));
    // Painted now: the work unwinds before the events run again.
    if (isVisible())
        repaint();
}

void ProgressWindow::pageDone(int page, int pages, Pass pass) {
    if (began_ < 0) {
        // The work has begun (after any dialog that came before it).
        began_ = lastTurn_ = clockMs();
        QCoreApplication::instance()->installEventFilter(this); // until the window goes
    }
    if (pass == Pass::Reading)
        readFirst_ = true;
    if (const qint64 now = clockMs(); !cancelled_ && now - lastTurn_ >= TurnEveryMs) {
        lastTurn_ = now;
        showPage(page, pages, pass);
        QCoreApplication::processEvents();
    }
    if (cancelled_)
        throw WorkCancelled();
}

void ProgressWindow::showPage(int page, int pages, Pass pass) {
    pages = std::max(pages, 1);
    page = std::clamp(page, 0, pages);
    const double part = double(page) / pages;
    const double done = !readFirst_ ? part : pass == Pass::Reading ? part / 2 : 0.5 + part / 2;
    pbrIlerleme->setValue(static_cast<int>(done * BarSteps));
    lblSayfa->setText((pass == Pass::Reading ? QStringLiteral("Sayfalar okunuyor: %1 / %2")
                                             : QStringLiteral("Sayfa %1 / %2"))
                          .arg(page)
                          .arg(pages));
    if (!isVisible() && clockMs() - began_ >= ShowAfterMs)
        show();
}

qint64 ProgressWindow::clockMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString exportStoppedMessage() {
    return QStringLiteral("Dışa aktarma durduruldu: hiçbir dosya yazılmadı.");
}

QString printStoppedMessage() {
    return QStringLiteral("Yazdırma durduruldu: yazıcıya hiçbir şey gönderilmedi.");
}

QString mailStoppedMessage() {
    return QStringLiteral("E-posta gönderimi durduruldu: hiçbir şey gönderilmedi.");
}

} // namespace report
