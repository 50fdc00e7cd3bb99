#pragma once
// The ribbon by keyboard, as desktop ribbons work it.
//
// - Alt pressed and released alone (or F10) shows the key tips: a letter or a digit on the system
//   button, the quick access buttons (digits), the tabs and the tab-row controls. Typing a tip
//   presses its control; a tab's tip selects the tab (dropping its groups down when the ribbon is
//   minimised) and shows the tips of its groups' commands.
// - Typing a tip with Alt held does the same at once: the system button's access key, the letter
//   after "&" in "&Tarvolin Yazılım", opens the backstage view with Alt+T.
// - While the tips show, the arrows and Tab/Shift+Tab move the focus among the tipped controls,
//   Down on a tab enters its groups and Up leaves them; Enter or Space presses the control that has
//   the focus.
// - Escape goes back one level (from the groups to the top, from the top to the work); Alt, a click
//   anywhere or the window losing the activation leave the tips. The focus then returns where it was.
//
// A tip is the letter after "&" in the control's caption, else the first letter of one of its words,
// else a further letter of it, else a digit: the first of these that no other control of the level
// shows. Letters are matched as the keyboard's layout types them and compared by the Turkish rules:
// the key "i" types the tip "İ", the key "ı" the tip "I".

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QKeyEvent;
class QLabel;
class QWidget;

namespace commandbars {

class RibbonBar;

class KeyTips : public QObject {
    Q_OBJECT
public:
    enum class Level {
        None,   // no tips: the keys go to the work
        Top,    // system button, quick access toolbar, tabs, tab-row controls
        Groups, // the commands of the current tab
    };

    // The keyboard access of `ribbon`, for as long as the ribbon lives.
    explicit KeyTips(RibbonBar* ribbon);

    Level level() const { return level_; }
    // The tip shown on `button`; empty when it shows none.
    QString tipOf(const QAbstractButton* button) const;
    // The button that has the keyboard focus among the tipped ones; nullptr when none has.
    QAbstractButton* current() const;

    // The tip (upper case, by the Turkish rules) for a control captioned `caption`, avoiding the tips
    // in `taken`; empty when none is left.
    static QString tipFor(const QString& caption, const QStringList& taken);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tip {
        QPointer<QAbstractButton> button;
        QString text;
        int tab = -1; // the tab it selects
        QPointer<QLabel> label;
    };

    bool concernsRibbon(QObject* watched) const;
    bool handleKey(QKeyEvent* key);
    // The tip typed by `key`: its text (or, for a key without one, its letter) by the Turkish rules.
    static QString typedTip(const QKeyEvent& key);
    void show(Level level);
    void leave();
    void press(const Tip& tip);
    void moveFocus(int step);
    void showFocus();
    void clearTips();
    QList<Tip> topTips() const;
    QList<Tip> groupTips() const;

    RibbonBar* ribbon_;
    Level level_ = Level::None;
    QList<Tip> tips_;
    int focus_ = -1;
    bool altAlone_ = false; // Alt is down and nothing else happened since
    QPointer<QWidget> focusBefore_;
};

} // namespace commandbars
