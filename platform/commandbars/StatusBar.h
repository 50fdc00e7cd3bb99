#pragma once
// The status bar of the command bars: panes side by side, left to right in the order they were
// added, each known by an identifier. Panes 59137, 59138 and 59139 show the Caps Lock, Num Lock and
// Scroll Lock states (lit while the key is on) where the display server tells them; elsewhere they
// stay unlit.

#include <optional>
#include <QLabel>
#include <QList>
#include <QStatusBar>

class QTimer;

namespace commandbars {

class StatusPane : public QLabel {
    Q_OBJECT
public:
    StatusPane(int id, QWidget* parent);
    int id() const { return id_; }
    QString caption() const { return caption_; }
    // The pane's name in the bar's customisation (not shown in the pane).
    void setCaption(const QString& caption) { caption_ = caption; }
    // Framed like a sunken field.
    bool showsBorders() const { return borders_; }
    void setShowBorders(bool on);
    void setPadding(int left, int top, int right, int bottom);
    // A key-state pane: its text, and whether the key is on.
    bool isKeyPane() const;
    bool isLit() const { return lit_; }
    void setLit(bool on);

private:
    int id_;
    QString caption_;
    bool borders_ = false;
    bool lit_ = false;
};

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    // The identifiers of the keyboard-state panes.
    static constexpr int CapsLockPane = 59137;
    static constexpr int NumLockPane = 59138;
    static constexpr int ScrollLockPane = 59139;

    explicit StatusBar(QWidget* parent);

    // Adds a pane at the right of the others.
    StatusPane* addPane(int id);
    StatusPane* findPane(int id) const;
    const QList<StatusPane*>& panes() const { return panes_; }
    // Reads the keyboard states afresh.
    void refreshKeyStates();

private:
    QList<StatusPane*> panes_;
    QWidget* filler_;
    QTimer* keyTimer_;
};

// The lock keys' states as the display server reports them; nullopt where it does not (no X11
// display, e.g. on Wayland or offscreen).
struct KeyStates {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
};
std::optional<KeyStates> readKeyStates();

} // namespace commandbars
