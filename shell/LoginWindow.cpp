/*
 * Shows the frameless login window, plays its opening animation and checks the name and password
 * against the table Users. formLoad paints the background, opens the connection and starts a fade;
 * when the fade ends, the timer TT starts the intro, which writes the title and labels step by
 * step and reveals the inputs. Text is drawn into the image surface_, with chrome_ as the clean
 * background to restore from, and paintEvent only copies surface_ to the screen. Keys typed before
 * the inputs appear are held back and replayed once they are there. Both fades share one timer and
 * one set of fields, so starting a fade replaces the one in progress together with its completion
 * callback.
 */
#include "shell/LoginWindow.h"

#include "app/Module1.h"
#include "platform/forms/EnterAsTab.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Placement.h"
#include "platform/forms/ProgramEnd.h"
#include "platform/forms/SharedWindow.h"
#include "platform/sys/LoginPassword.h"
#include "platform/sys/ProgramFolder.h"

#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace {

// Time between two opacity steps. The fade of formLoad, 0 to 240 in steps of 4, takes 61 ticks, so
// at least about 305 ms.
constexpr int FadeIntervalMs = 5;
constexpr int IntroStepMs = 10;
const QString TitleText = QStringLiteral("Senet Takip ");
const QString UserLabel = QStringLiteral("Kullanıcı Adı ");
const QString PasswordLabel = QStringLiteral("Kullanıcı Şifre");

// The order matters: introStep moves from TitleLight to TitleBlue and on to UserName by adding
// one.
enum IntroPhase { TitleLight, TitleBlue, UserName, PauseAfterUserName, Password, PauseAfterPassword, Done };

// Rounds to the nearest integer; with the default rounding mode a half goes to the even neighbour,
// so 2.5 gives 2 and 3.5 gives 4.
long nearest(double x) {
    return std::lrint(x);
}

QFont familyFont(const QStringList& families, int pointSize, bool bold = false) {
    QFont f;
    f.setFamilies(families);
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

// The labels stand left of the input boxes (at x = 108); a font wider than the window's design
// font is narrowed to keep them clear of the boxes.
void fitToWidth(QFont& font, const QString& text, int width) {
    // The stretch is reset first, so that the natural width is measured and not one narrowed by an
    // earlier call. With 94 pixels available and a natural width of 120, the stretch becomes 9400
    // / 120 = 78 percent. It never goes below 50, so a very long text can still be wider than
    // asked.
    font.setStretch(QFont::AnyStretch);
    const int natural = QFontMetrics(font).horizontalAdvance(text);
    if (natural > width)
        font.setStretch(std::max(50, width * 100 / natural));
}

QPixmap picture(const QString& relative) {
    // A missing picture leaves the control empty.
    return QPixmap(sys::programPath(relative));
}

// A rounded-rectangle outline from (l, t) to (r, b) as the drawing calls make it: the right and
// bottom edges are exclusive.
void roundOutline(QPainter& p, int l, int t, int r, int b, const QColor& colour) {
    // A pen one pixel wide also covers the far edge of its rectangle, hence the extra - 1: from 0
    // to 10 the width is 9 and the line covers the pixels 0 to 9.
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(l, t, r - l - 1, b - t - 1), 10, 10);
}

} // namespace

// Builds the controls hidden and connects the timers without starting them; formLoad sets the
// window going. introPauseMs is the length of each of the two pauses in the intro. inputLift moves
// only the two input boxes up, not the buttons or the printed labels.
LoginWindow::LoginWindow(quint8& failedLoginCount, int introPauseMs, int inputLift)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), cmbUser(new QComboBox(this)),
      txtPass(new QLineEdit(this)), Image4(new QPushButton(QStringLiteral("Giriş"), this)),
      Image10(new QPushButton(QStringLiteral("İptal"), this)), Image1(new QLabel(this)), x(new QLabel(this)),
      x1(new QLabel(QStringLiteral("Hatalı Şifre"), this)), TT(new QTimer(this)),
      failedLoginCount_(failedLoginCount), introPauseMs_(introPauseMs), fadeTimer_(new QTimer(this)),
      introTimer_(new QTimer(this)) {
    setFixedSize(ClientWidth, ClientHeight);
    // paintEvent covers the whole window with surface_, so Qt need not clear the background first,
    // which avoids flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("Tarvolin Senet Takip"));
    surface_ = QImage(ClientWidth, ClientHeight, QImage::Format_RGB32);
    surface_.fill(QColor(224, 224, 224));

    const QFont georgia = familyFont({QStringLiteral("Georgia"), QStringLiteral("DejaVu Serif")}, 10);
    cmbUser->setObjectName(QStringLiteral("cmbUser"));
    cmbUser->setEditable(true);
    // A typed name is used for the login but is not added to the list.
    cmbUser->setInsertPolicy(QComboBox::NoInsert);
    cmbUser->setFont(georgia);
    cmbUser->setGeometry(108, 126 - inputLift, 221, 23);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setFont(georgia);
    txtPass->setGeometry(108, 158 - inputLift, 111, 23);

    const QString buttonStyle = QStringLiteral(
        "QPushButton { color: #10304a; font-weight: bold; border: 1px solid #5b87a8; border-radius: 4px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:0.5 #dcebf6, stop:1 "
        "#a9cbe4); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 "
        "#f4d9a0); }"
        "QPushButton:pressed { background: #9cc0dc; }"
        "QPushButton:disabled { color: #7a8a96; }");
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setGeometry(224, 154, 53, 27);
    Image4->setStyleSheet(buttonStyle);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an input box
    // would then press one instead of moving on as Tab does.
    Image4->setAutoDefault(false);
    Image10->setObjectName(QStringLiteral("Image10"));
    Image10->setGeometry(282, 154, 49, 27);
    Image10->setStyleSheet(buttonStyle);
    Image10->setAutoDefault(false);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(328, 115, 142, 91);
    Image1->setPixmap(picture(QStringLiteral("Resimler/giris_senet.png")));
    x->setObjectName(QStringLiteral("x"));
    x->setGeometry(98, 182, 33, 32);
    x->setPixmap(picture(QStringLiteral("Resimler/giris_hata.png")));
    x1->setObjectName(QStringLiteral("x1"));
    x1->setGeometry(130, 190, 113, 33);
    x1->setFont(familyFont({QStringLiteral("Fixedsys"), QStringLiteral("DejaVu Sans Mono")}, 10, true));
    x1->setStyleSheet(QStringLiteral("color: white;"));
    x1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // introStep shows the inputs, the buttons and Image1 when their turn comes; x and x1 appear
    // only after a failed login.
    for (QWidget* w : {static_cast<QWidget*>(cmbUser), static_cast<QWidget*>(txtPass),
                       static_cast<QWidget*>(Image4), static_cast<QWidget*>(Image10),
                       static_cast<QWidget*>(Image1), static_cast<QWidget*>(x), static_cast<QWidget*>(x1)})
        w->hide();
    setTabOrder(cmbUser, txtPass);
    setTabOrder(txtPass, Image4);
    setTabOrder(Image4, Image10);

    TT->setObjectName(QStringLiteral("TT"));
    TT->setInterval(100);
    fadeTimer_->setInterval(FadeIntervalMs);
    introTimer_->setInterval(IntroStepMs);
    connect(TT, &QTimer::timeout, this, &LoginWindow::PlayLoginIntro);
    // Drives both fades; the sign of fadeStep_ gives the direction. The value has to pass the end,
    // not just reach it, and is then set to the end exactly: fading in, 240 is still an ordinary
    // step and 244 finishes the fade at 240.
    connect(fadeTimer_, &QTimer::timeout, this, [this] {
        fadeAlpha_ += fadeStep_;
        if ((fadeStep_ > 0 && fadeAlpha_ > fadeEnd_) || (fadeStep_ < 0 && fadeAlpha_ < fadeEnd_)) {
            fadeTimer_->stop();
            SetWindowAlpha(static_cast<quint8>(fadeEnd_));
            // The callback is taken out of the field before it runs, so that it runs once and may
            // set up another fade. It may also unload the window, which is why nothing follows it
            // but the return.
            if (auto done = std::exchange(fadeDone_, nullptr))
                done();
            return;
        }
        SetWindowAlpha(static_cast<quint8>(fadeAlpha_));
    });
    connect(introTimer_, &QTimer::timeout, this, &LoginWindow::introStep);
    connect(Image4, &QPushButton::clicked, this, &LoginWindow::login);
    connect(Image10, &QPushButton::clicked, this, &LoginWindow::cancel);

    forms::installEnterAsTab(this);
    // Installed last, so that it sees the keys first: the window's, and the name box's once it has
    // the focus.
    for (QObject* o : {static_cast<QObject*>(this), static_cast<QObject*>(cmbUser),
                       static_cast<QObject*>(cmbUser->lineEdit())})
        o->installEventFilter(this);
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool ours = watched == this || watched == cmbUser || watched == cmbUser->lineEdit();
    if (ours && holdingKeys_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // Qt's event is valid only during its delivery, so a copy is kept. Returning true stops
        // the original from reaching a control.
        heldKeys_.emplace_back(static_cast<QKeyEvent*>(event->clone()));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Called on each tick of the Password phase; the check on holdingKeys_ lets only the first call
// replay the keys.
void LoginWindow::inputsShown() {
    if (!holdingKeys_)
        return;
    // Has to be cleared before the replay, or eventFilter would catch the same keys again.
    holdingKeys_ = false;
    // The focus is looked up anew for each key, because a replayed key can move it: after a name
    // and Tab, the following characters go to the password box.
    for (const std::unique_ptr<QKeyEvent>& key : std::exchange(heldKeys_, {}))
        QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : this,
                                    key.get());
}

// The order counts. The background must be painted before it is copied to chrome_, and the inputs
// must be enabled before FadeInWindow, which records their state and restores it at the end of the
// fade.
void LoginWindow::formLoad() {
    forms::placeOnScreen(*this, 0.5, 0.5, 0.5, 0.5);
    SetTopMost(true);
    PaintLoginChrome(surface_);
    // Untouched copy of the background, from which the text routines restore the area they are
    // about to print on.
    chrome_ = surface_;
    setMask(LoginShape(ClientWidth, ClientHeight));
    update();
    OpenLoginConnection();
    objLock(false);
    txtPass->setEchoMode(QLineEdit::Password);
    // The echo character is "*" whatever the style would draw.
    txtPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // Ends at 240 of 255, so the window stays slightly translucent, at about 94 percent opacity.
    FadeInWindow(0, 240, 4);
}

QString LoginWindow::userName() const {
    return cmbUser->currentText();
}

// true disables the name and password boxes, false enables them; the buttons are not affected.
void LoginWindow::objLock(bool x) {
    cmbUser->setEnabled(!x);
    txtPass->setEnabled(!x);
}

// An empty password is ignored and does not count as a failed attempt. Otherwise the rows found
// for the name are checked one by one until the password fits; a failure shows the error marks,
// empties the password box and raises the counter.
void LoginWindow::login() {
    if (txtPass->text().isEmpty())
        return;
    // The name is bound as a parameter, so what the user types does not become part of the SQL
    // text.
    LoginRecordset() = LoginConnection().query(QStringLiteral("SELECT * FROM Users WHERE Username = ?"),
                                               {db::Value(sys::loginUserName(cmbUser->currentText()))});
    bool matched = false;
    db::Recordset& users = LoginRecordset();
    // moveNext still runs after a match, before the condition ends the loop, so the recordset then
    // stands behind the matching row. The user id must therefore be read inside the loop.
    for (users.moveFirst(); !users.eof() && !matched; users.moveNext()) {
        matched = sys::verifyLoginPassword(txtPass->text(), users.value(u"Password").toString());
        if (matched)
            loggedInUserId_ = users.value(u"UserID").toInt();
    }
    // A name without an account costs the same check, so the time does not tell which names exist.
    if (users.recordCount() == 0)
        sys::verifyLoginPasswordWithoutAccount(txtPass->text());
    if (matched) {
        loginSucceeded();
        return;
    }
    x->show();
    x1->show();
    txtPass->clear();
    txtPass->setFocus();
    ++failedLoginCount_;
    if (failedLoginCount_ == 3)
        objLock(true);
    if (failedLoginCount_ == 6) {
        forms::msgBox(
            QStringLiteral("You hae attempted to login six (6) times. this Program will now close!"),
            forms::Buttons::Ok, forms::Icon::Exclamation, QStringLiteral("Close"));
        forms::endProgram(0);
    }
}

void LoginWindow::cancel() {
    forms::endProgram(0);
}

// A second call during the fade does nothing; it would otherwise start the fade again from the
// top.
void LoginWindow::closeWithFade() {
    if (closing_)
        return;
    closing_ = true;
    FadeOutWindow([this] {
        SetTopMost(false);
        // Must be set before the unload, since closeEvent refuses to close while it is false.
        mayClose_ = true;
        forms::unload(this);
    });
}

void LoginWindow::closeEvent(QCloseEvent* event) {
    // The window leaves only by a successful login (or with the program): a close request of the
    // window system does not get past the login.
    if (mayClose_)
        event->accept();
    else
        event->ignore();
}

void LoginWindow::reject() {
    // Escape does not close a login window.
}

void LoginWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, surface_);
}

// Takes 0 for invisible to 255 for opaque and converts it to Qt's range of 0.0 to 1.0. The
// platform is checked once, on the first call.
void LoginWindow::SetWindowAlpha(quint8 alpha) {
    // Platforms without window opacity (the offscreen one of the tests) show the window as it is.
    static const bool supported = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                                  QGuiApplication::platformName() != QLatin1String("minimal");
    if (supported)
        setWindowOpacity(alpha / 255.0);
}

// Changing a window flag hides a visible window in Qt, so it is shown again afterwards. The early
// return avoids that when the native window exists and already has the wanted state.
void LoginWindow::SetTopMost(bool on) {
    if (testAttribute(Qt::WA_WState_Created) && bool(windowFlags() & Qt::WindowStaysOnTopHint) == on)
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show();
}

void LoginWindow::FadeInWindow(int start, int end, int step) {
    // Every control (the timers with them) rests until the window has faded in.
    QList<std::pair<QWidget*, bool>> states;
    // The enabled state of each direct child is remembered rather than assumed, so a control that
    // was disabled before the fade stays disabled after it.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        states.append({w, w->isEnabled()});
        w->setEnabled(false);
    }
    // Zero stands for a default: end becomes 255 and step 5. The start is compared only after
    // that, so 250, 0, 0 fades from 250 to 255, while 200, 100, 0 has its end below its start and
    // fades from 0 to 100.
    if (end == 0)
        end = 255;
    if (step == 0)
        step = 5;
    if (end <= start)
        start = 0;
    fadedIn_ = false;
    SetWindowAlpha(0);
    SetWindowAlpha(static_cast<quint8>(start));
    fadeAlpha_ = start;
    fadeEnd_ = end;
    fadeStep_ = step;
    // states is captured by value because the callback runs long after this function has returned.
    fadeDone_ = [this, states] {
        for (const auto& [w, enabled] : states)
            w->setEnabled(enabled);
        fadedIn_ = true;
        TT->start();
    };
    fadeTimer_->start();
}

// The first tick subtracts 5 from 245 and shows 240, the level at which the fade of formLoad
// ended, so there is no jump. Stopping both timers keeps the intro from drawing meanwhile, and
// replacing fadeDone_ keeps an unfinished fade-in from starting it. The 50th tick goes below 0 and
// calls done.
void LoginWindow::FadeOutWindow(std::function<void()> done) {
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setEnabled(false);
    TT->stop();
    introTimer_->stop();
    fadeAlpha_ = 240 + 5;
    fadeEnd_ = 0;
    fadeStep_ = -5;
    fadeDone_ = std::move(done);
    fadeTimer_->start();
}

void LoginWindow::PlayLoginIntro() {
    // TT repeats by itself; stopping it here makes the intro start once for each start of TT.
    TT->stop();
    printFont_ = familyFont({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")}, 25, true);
    printColour_ = OleRgb(255, 255, 255);
    // Removes any text printed earlier, so the intro begins on a clean background.
    surface_ = chrome_;
    update();
    introPhase_ = TitleLight;
    introIndex_ = 0;
    introFinished_ = false;
    introTimer_->setInterval(IntroStepMs);
    introTimer_->start();
}

// Performs one tick of the intro. A phase that writes text adds a character per tick; a pause is
// made by giving the timer a longer interval for one tick.
void LoginWindow::introStep() {
    switch (introPhase_) {
    case TitleLight:
    case TitleBlue:
        printPos_ = QPoint(110, 75);
        // The title has 12 characters with its closing space and the index runs from 0 to 21, so
        // it is complete at 12 and stands for the remaining ticks. The second pass writes it again
        // over the first, with a stronger blue halo.
        DrawHaloText(TitleText.left(introIndex_),
                     introPhase_ == TitleLight ? OleRgb(190, 210, 234) : OleRgb(11, 110, 234));
        if (++introIndex_ > 21) {
            introIndex_ = 0;
            ++introPhase_;
        }
        break;
    case UserName:
        printFont_.setPointSize(10);
        printColour_ = OleRgb(255, 255, 255);
        printPos_ = QPoint(10, 125);
        // The label starts at x = 10 and the boxes at 108; less a gap of 4, that leaves 94 pixels.
        fitToWidth(printFont_, UserLabel.trimmed(), 108 - printPos_.x() - 4);
        cmbUser->show();
        cmbUser->setFocus(Qt::TabFocusReason);
        printText(UserLabel);
        introPhase_ = PauseAfterUserName;
        introTimer_->setInterval(introPauseMs_);
        break;
    case PauseAfterUserName:
        introTimer_->setInterval(IntroStepMs);
        introPhase_ = Password;
        introIndex_ = 0;
        // The label starts at x = 12 here, so 92 pixels remain. The width is fitted for the whole
        // label, once, so that the letters keep their size while it is being written.
        fitToWidth(printFont_, PasswordLabel, 108 - 12 - 4);
        break;
    case Password:
        printPos_ = QPoint(12, 155);
        txtPass->show();
        Image4->show();
        Image10->show();
        Image1->show();
        // Comes after the boxes are shown, so the held keys meet visible controls; the name box
        // received the focus in the UserName phase.
        inputsShown();
        printText(PasswordLabel.left(introIndex_));
        // The label has 15 characters and the index runs to 65, so the full text is simply
        // reprinted for the last 51 ticks before the pause.
        if (++introIndex_ > 65) {
            introPhase_ = PauseAfterPassword;
            introTimer_->setInterval(introPauseMs_);
        }
        break;
    case PauseAfterPassword:
    default:
        introTimer_->stop();
        introPhase_ = Done;
        introFinished_ = true;
        break;
    }
}

void LoginWindow::printText(const QString& text) {
    // The text is printed over the background of its place, so that printing a longer text over a
    // shorter one gives the same picture as printing it once.
    QPainter p(&surface_);
    p.setFont(printFont_);
    const QFontMetrics fm(printFont_);
    // Reaches one pixel beyond the text on the left and at the top and a little more on the right;
    // the same rectangle limits the repaint at the end.
    const QRect box(printPos_.x() - 1, printPos_.y() - 1, fm.horizontalAdvance(text) + 4, fm.height() + 2);
    p.drawImage(box.topLeft(), chrome_, box);
    p.setPen(ToQColor(printColour_));
    // drawText expects the baseline, while printPos_ is the top left corner of the text, hence the
    // added ascent.
    p.drawText(QPoint(printPos_.x(), printPos_.y() + fm.ascent()), text);
    update(box);
}

void LoginWindow::DrawHaloText(const QString& text, OleColor halo) {
    QPainter p(&surface_);
    p.setFont(printFont_);
    const QFontMetrics fm(printFont_);
    // Measured for the whole title, not for the part in text, so each step clears the same area.
    // The margin of 2 leaves room for the halo, which extends one pixel.
    const QRect box(printPos_.x() - 2, printPos_.y() - 2, fm.horizontalAdvance(TitleText) + 6,
                    fm.height() + 4);
    p.drawImage(box.topLeft(), chrome_, box);
    const int baseline = printPos_.y() + fm.ascent();
    p.setPen(ToQColor(halo));
    // The halo is the text drawn four times, one pixel to each side. The text itself has to come
    // last, or the halo would cover its edges.
    for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, -1), QPoint(0, 1)})
        p.drawText(QPoint(printPos_.x() + d.x(), baseline + d.y()), text);
    p.setPen(ToQColor(printColour_));
    p.drawText(QPoint(printPos_.x(), baseline), text);
    update(box);
}

// Draws the rounded window outline into a one-bit image; the pixels set to color1 become the
// region used as the window's mask. The painter has to end before the bitmap is read.
QRegion LoginWindow::LoginShape(int width, int height) {
    QBitmap shape(width, height);
    shape.fill(Qt::color0);
    QPainter p(&shape);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::color1);
    p.drawRoundedRect(QRectF(0, 0, width, height), 10, 10);
    p.end();
    return QRegion(shape);
}

void LoginWindow::PaintLoginChrome(QImage& surface) {
    const int w = surface.width();
    const int h = surface.height();
    surface.fill(Qt::white);
    QPainter p(&surface);
    // These split the height between the two gradients. For a height of 200 they are 99 and 97,
    // and the second gradient starts at y = 99.
    const int halfMinus1 = static_cast<int>(nearest(h / 2.0 - 1));
    const int halfMinus3 = static_cast<int>(nearest(h / 2.0 - 3));
    DrawGradientFourColour(p, 3, 3, w - 7, halfMinus1, OleRgb(0, 0, 0), OleRgb(220, 234, 244),
                           OleRgb(122, 183, 222), OleRgb(122, 183, 222));
    DrawGradientFourColour(p, 3, halfMinus1, w - 7, halfMinus3, OleRgb(78, 153, 200), OleRgb(78, 153, 200),
                           OleRgb(0, 0, 0), OleRgb(239, 209, 234));
    // Three outlines, each one pixel further in: a blue-grey edge with two white ones inside it.
    roundOutline(p, 0, 0, w - 1, h - 1, QColor(161, 189, 207));
    roundOutline(p, 1, 1, w - 2, h - 2, Qt::white);
    roundOutline(p, 2, 2, w - 3, h - 3, Qt::white);
    // Ends the painter before the pixels of the image are set directly.
    p.end();
    // Whitens single pixels to smooth the inner corners, six in each. The other corners mirror the
    // top left one by x to w - 2 - x and y to h - 2 - y: (3, 4) becomes (w - 5, 4), (3, h - 6) and
    // (w - 5, h - 6). A change to one corner needs the same change in the other three.
    const QPoint dots[] = {{3, 4},         {4, 3},         {3, 6},         {4, 5},         {5, 4},
                           {7, 3},         {3, h - 6},     {4, h - 5},     {3, h - 8},     {4, h - 7},
                           {5, h - 6},     {7, h - 5},     {w - 5, 4},     {w - 6, 3},     {w - 5, 6},
                           {w - 6, 5},     {w - 7, 4},     {w - 9, 3},     {w - 5, h - 6}, {w - 6, h - 5},
                           {w - 5, h - 8}, {w - 6, h - 7}, {w - 7, h - 6}, {w - 9, h - 5}};
    for (const QPoint& d : dots)
        surface.setPixel(d, qRgb(255, 255, 255));
}
