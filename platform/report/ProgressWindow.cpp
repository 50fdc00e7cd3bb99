#include "platform/report/ProgressWindow.h"

#include <algorithm>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace report {

namespace {

constexpr int BarSteps = 1000;

} // namespace

ProgressWindow::ProgressWindow(const QString& work, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmIlerleme"));
    setWindowTitle(QStringLiteral("Rapor"));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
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
}

void ProgressWindow::reject() {
    // The window stays until the work has stopped.
    cancelled_ = true;
    btnIptal->setEnabled(false);
    lblSayfa->setText(QStringLiteral("Durduruluyor..."));
}

void ProgressWindow::pageDone(int page, int pages, Pass pass) {
    if (!running_.isValid()) {
        running_.start();
        lastTurn_.start();
    }
    if (pass == Pass::Reading)
        readFirst_ = true;
    if (!cancelled_ && lastTurn_.elapsed() >= TurnEveryMs) {
        lastTurn_.restart();
        showPage(page, pages, pass);
        // Until the window shows, what the user does waits; from then on, the window being modal,
        // it goes to this window alone.
        QCoreApplication::processEvents(isVisible() ? QEventLoop::AllEvents
                                                    : QEventLoop::ExcludeUserInputEvents);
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
    if (!isVisible() && running_.elapsed() >= ShowAfterMs)
        show();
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
