#pragma once
// The design the two login windows share (the start-up window FrmGiris1 and the lock window
// FrmGiris): a frameless window with rounded corners on a four-colour gradient, which fades in,
// types its title and reveals its inputs, and checks a user name and password against the table
// Users.
//
// What is typed before the inputs show (while the window fades in and types its title) is kept and
// lands, once they show, where it would have landed had they shown at once: from the user-name box
// on, Tab leading to the password box.
//
// Each window class counts its failed attempts for the whole run (the count survives the window's
// unloading): the third failure disables the inputs, the sixth ends the program. "İptal" ends the
// program at once.

#include "shell/ProgressBarColours.h"

#include <functional>
#include <memory>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 478;
    static constexpr int ClientHeight = 275;

    // The user name as typed into its box.
    QString userName() const;

    // Enables (false) or disables (true) the user-name and password boxes.
    void objLock(bool x);

    quint8 failedLoginCount() const { return failedLoginCount_; }
    // The UserID of the account that logged in last through this window, -1 before.
    qint64 loggedInUserId() const { return loggedInUserId_; }
    bool isIntroFinished() const { return introFinished_; }
    bool isFadedIn() const { return fadedIn_; }
    // The window's painted background.
    const QImage& surface() const { return surface_; }

    // The load: centre, top-most, chrome, a new login connection, inputs enabled, then the fade-in
    // (after which the intro starts).
    void formLoad();

    // Paints the window's shape, gradient background and border onto `surface`.
    static void PaintLoginChrome(QImage& surface);
    // The window's shape: a rounded rectangle with 20 × 20 corner ellipses.
    static QRegion LoginShape(int width, int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // `failedLoginCount` is the window class's count for the run; `introPauseMs` the two longer pauses
    // of the intro; `inputLift` how many pixels higher the user-name and password boxes stand.
    LoginWindow(quint8& failedLoginCount, int introPauseMs, int inputLift);

    // A successful login: the start-up window hides, the lock window closes.
    virtual void loginSucceeded() = 0;
    // Closes the window with the fade-out and unloads it.
    void closeWithFade();

    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QComboBox* cmbUser;   // the user name (typed)
    QLineEdit* txtPass;   // the password, shown as "*"
    QPushButton* Image4;  // "Giriş"
    QPushButton* Image10; // "İptal"
    QLabel* Image1;       // the picture of a note with a pen
    QLabel* x;            // the failure mark
    QLabel* x1;           // "Hatalı Şifre"
    QTimer* TT;           // starts the intro once, 100 ms after the fade-in

    void login();
    void cancel();
    void SetWindowAlpha(quint8 alpha);
    void SetTopMost(bool on);
    void FadeInWindow(int start, int end, int step);
    void FadeOutWindow(std::function<void()> done);
    void PlayLoginIntro();
    void introStep();
    void DrawHaloText(const QString& text, OleColor halo);
    void printText(const QString& text);
    // The inputs show: the user-name box takes the focus, then the keys typed while they were hidden.
    void inputsShown();

    // The keys typed before the inputs showed (a user who types at once), in their order.
    std::vector<std::unique_ptr<QKeyEvent>> heldKeys_;
    bool holdingKeys_ = true;

    quint8& failedLoginCount_;
    const int introPauseMs_;
    QImage surface_;
    QImage chrome_;      // the background alone, to print the intro's texts over
    QTimer* fadeTimer_;  // the fade steps
    QTimer* introTimer_; // the intro steps
    int fadeAlpha_ = 0;
    int fadeEnd_ = 0;
    int fadeStep_ = 0;
    std::function<void()> fadeDone_;
    int introPhase_ = 0;
    int introIndex_ = 0;
    qint64 loggedInUserId_ = -1;
    bool introFinished_ = false;
    bool fadedIn_ = false;
    bool closing_ = false;
    bool mayClose_ = false;

    // The print position and font of the intro.
    QPoint printPos_;
    QFont printFont_;
    OleColor printColour_ = OleRgb(255, 255, 255);
};
