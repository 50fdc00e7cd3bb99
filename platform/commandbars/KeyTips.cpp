/*
 * Watches the application's key, mouse and activation events and moves between three levels: no
 * tips, the top row's tips and the current tab's tips. eventFilter passes keys that concern the
 * ribbon to handleKey, which opens a level with show, moves the focus, presses a tip or leaves.
 * show builds the tip list anew from the buttons as they stand, and the entries hold buttons and
 * labels through guarded pointers because the ribbon may rebuild its rows meanwhile. The focus is
 * noted on the way in from None and given back by leave; changing level uses clearTips alone, so
 * the noted widget survives it.
 */
#include "platform/commandbars/KeyTips.h"

#include "platform/commandbars/CommandButton.h"
#include "platform/commandbars/Control.h"
#include "platform/commandbars/RibbonBar.h"

#include <algorithm>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace commandbars {
namespace {

const QString TipStyle = QStringLiteral(
    "QLabel#KeyTip { background: #3b3b3b; color: white; border: 1px solid #1c1c1c; border-radius: 3px;"
    " padding: 0px 3px; font-weight: bold; }");
const QString FocusedTipStyle = QStringLiteral(
    "QLabel#KeyTip { background: #f5c542; color: black; border: 1px solid #8a6a00; border-radius: 3px;"
    " padding: 0px 3px; font-weight: bold; }");

QString turkishUpper(const QString& text) {
    return QLocale(QLocale::Turkish).toUpper(text);
}

// Alt is left out on purpose: Alt with a letter is how a tip is typed directly.
bool hasCommandModifier(const QKeyEvent& key) {
    return (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
}

// Places `label` centred on the lower edge of `button`, inside the button's window.
void place(QLabel* label, const QAbstractButton* button) {
    QWidget* window = label->parentWidget();
    label->adjustSize();
    const QPoint anchor = button->mapTo(window, QPoint(button->width() / 2, button->height()));
    QPoint at = anchor - QPoint(label->width() / 2, label->height() / 2);
    // The inner max keeps the upper bound at 0 or more when the label is wider than the window,
    // since std::clamp needs its bounds in order.
    at.setX(std::clamp(at.x(), 0, std::max(0, window->width() - label->width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, window->height() - label->height())));
    label->move(at);
}

} // namespace

KeyTips::KeyTips(RibbonBar* ribbon) : QObject(ribbon), ribbon_(ribbon) {
    // Installed on the application, so that keys are seen whichever widget has the focus;
    // concernsRibbon then narrows them down.
    qApp->installEventFilter(this);
}

QString KeyTips::tipFor(const QString& caption, const QStringList& taken) {
    // Candidates stand in order of preference and may repeat, as the first free one wins. For
    // "&Save As" they begin S, S, A; with S taken, the tip is A.
    QStringList candidates;
    // The letter after "&" ("&&" is an ampersand).
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&')) {
            candidates << caption.mid(i + 1, 1);
            break;
        }
        // Steps over the second "&" of a pair. Without this, "R&&D" would read that one as a mark
        // and propose D as its access key.
        ++i;
    }
    const QString plain = plainCaption(caption);
    for (const QString& word : plain.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        for (const QChar c : word) {
            if (c.isLetterOrNumber()) {
                candidates << QString(c);
                break;
            }
        }
    }
    for (const QChar c : plain) {
        if (c.isLetterOrNumber())
            candidates << QString(c);
    }
    for (int digit = 1; digit <= 9; ++digit)
        candidates << QString::number(digit);
    for (const QString& c : std::as_const(candidates)) {
        const QString tip = turkishUpper(c);
        // Upper-casing can lengthen a letter ("ß" becomes "SS"); such a result cannot be typed
        // with one key and is passed over.
        if (tip.size() == 1 && !taken.contains(tip))
            return tip;
    }
    return {};
}

QString KeyTips::tipOf(const QAbstractButton* button) const {
    for (const Tip& tip : tips_) {
        if (tip.button == button)
            return tip.text;
    }
    return {};
}

QAbstractButton* KeyTips::current() const {
    return focus_ >= 0 && focus_ < tips_.size() ? tips_[focus_].button.data() : nullptr;
}

QString KeyTips::typedTip(const QKeyEvent& key) {
    QString text = key.text();
    if (text.size() != 1 || !text[0].isLetterOrNumber()) {
        // A layout may give no text while Alt is held: the key's own letter or digit.
        const int k = key.key();
        // Qt's codes for these keys equal the character codes of "A" to "Z" and "0" to "9", so the
        // key code converts directly.
        text = (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9) ? QString(QChar(k))
                                                                                        : QString();
    }
    return turkishUpper(text);
}

bool KeyTips::concernsRibbon(QObject* watched) const {
    if (!watched->isWidgetType() || !ribbon_->isVisible() || ribbon_->isBackstageVisible())
        return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    // The page popup of a minimised ribbon is a window of its own, so both windows have to be
    // accepted.
    return window == ribbon_->window() || window == ribbon_->pagePopup();
}

bool KeyTips::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        if (!concernsRibbon(watched))
            return false;
        return handleKey(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        // A click while Alt is down means that the coming release is not a lone Alt. The click
        // itself goes on to its target.
        altAlone_ = false;
        if (level_ != Level::None)
            leave();
        return false;
    case QEvent::WindowDeactivate:
        if (level_ != Level::None && watched == ribbon_->window())
            leave();
        altAlone_ = false;
        return false;
    default:
        return false;
    }
}

bool KeyTips::handleKey(QKeyEvent* key) {
    const bool tipsShown = level_ != Level::None;
    if (key->type() == QEvent::ShortcutOverride) {
        // While the tips show, no shortcut takes the keys they answer.
        if (tipsShown && !hasCommandModifier(*key))
            key->accept();
        // The event is not swallowed: accepting an override makes Qt deliver the key as an
        // ordinary press, which comes back here to be handled.
        return false;
    }
    if (key->key() == Qt::Key_Alt) {
        if (key->type() == QEvent::KeyPress) {
            // A held Alt repeats its press; counting the repeats would set the flag again after
            // another key had cleared it.
            if (!key->isAutoRepeat())
                altAlone_ = true;
            return false;
        }
        // Reads the flag and clears it in one step. After Alt and a letter it is already false, so
        // that release does not toggle the tips.
        if (!std::exchange(altAlone_, false))
            return tipsShown;
        if (tipsShown)
            leave();
        else
            show(Level::Top);
        return true;
    }
    if (key->type() == QEvent::KeyRelease)
        return tipsShown;
    // Shift pressed during Alt does not count as another key, so releasing Alt afterwards still
    // toggles the tips.
    if (key->key() != Qt::Key_Shift)
        altAlone_ = false;

    if (!tipsShown) {
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
            show(Level::Top);
            return true;
        }
        // A tip typed with Alt held: the access keys.
        if (!(key->modifiers() & Qt::AltModifier) || hasCommandModifier(*key))
            return false;
        const QString typed = typedTip(*key);
        if (typed.isEmpty())
            return false;
        // This list is built without showing anything. show then fills tips_ afresh, so the match
        // is looked up again there by its button.
        for (const Tip& tip : topTips()) {
            if (tip.text == typed) {
                show(Level::Top);
                for (const Tip& shown : std::as_const(tips_)) {
                    if (shown.button == tip.button) {
                        press(shown);
                        // The loop has to end here: press has emptied or replaced the list it runs
                        // over.
                        break;
                    }
                }
                return true;
            }
        }
        return false;
    }

    switch (key->key()) {
    case Qt::Key_Escape:
        if (level_ == Level::Groups)
            show(Level::Top);
        else
            leave();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Backtab:
        moveFocus(-1);
        return true;
    case Qt::Key_Tab:
        moveFocus(key->modifiers() & Qt::ShiftModifier ? -1 : 1);
        return true;
    case Qt::Key_Right:
        moveFocus(1);
        return true;
    case Qt::Key_Up:
        if (level_ == Level::Groups)
            show(Level::Top);
        return true;
    case Qt::Key_Down:
        // Down acts on tabs alone; on other tipped controls it is swallowed without effect.
        if (level_ == Level::Top && current() && tips_[focus_].tab >= 0)
            press(tips_[focus_]);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current())
            press(tips_[focus_]);
        return true;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        return false;
    default:
        break;
    }
    if (hasCommandModifier(*key)) {
        // A command of the work (Ctrl+F1): the tips give way to it.
        leave();
        return false;
    }
    const QString typed = typedTip(*key);
    for (const Tip& tip : std::as_const(tips_)) {
        if (!typed.isEmpty() && tip.text == typed) {
            press(tip);
            break;
        }
    }
    return true; // a key that is no tip does nothing while the tips show
}

QList<KeyTips::Tip> KeyTips::topTips() const {
    QList<Tip> tips;
    QStringList taken;
    // Leaves out a button that is absent, hidden, disabled or without a free tip. A text that is
    // used goes into taken at once, so the next tipFor call avoids it.
    auto add = [&](QAbstractButton* button, const QString& text, int tab = -1) {
        if (!button || !button->isVisible() || !button->isEnabled() || text.isEmpty())
            return;
        tips.append({button, text, tab, nullptr});
        taken << text;
    };
    // The quick access toolbar's buttons take the digits, in their order.
    QList<Tip> quickAccess;
    // Counts just the buttons that can be pressed, so the digits have no gaps; from the tenth such
    // button on there is no tip.
    int digit = 0;
    for (CommandButton* b : std::as_const(ribbon_->quickAccessButtons_)) {
        if (b->isVisible() && b->isEnabled() && digit < 9)
            quickAccess.append({b, QString::number(++digit), -1, nullptr});
    }
    // The digits are reserved before captions are read. With three quick access buttons, a tab
    // that runs out of letters falls back on 4, not 1.
    for (const Tip& t : std::as_const(quickAccess))
        taken << t.text;
    SystemButton* system = ribbon_->systemButton();
    add(system, tipFor(system->caption(), taken));
    // Appended after the system button, because the list's order is the order in which moveFocus
    // walks.
    tips += quickAccess;
    for (int i = 0; i < ribbon_->tabButtons_.size(); ++i)
        add(ribbon_->tabButtons_[i], tipFor(ribbon_->tabs_[i]->caption(), taken), i);
    for (CommandButton* b : std::as_const(ribbon_->tabRowButtons_)) {
        if (b->control())
            add(b, tipFor(b->control()->caption(), taken));
    }
    return tips;
}

QList<KeyTips::Tip> KeyTips::groupTips() const {
    QList<Tip> tips;
    const RibbonTab* tab = ribbon_->tab(ribbon_->currentIndex());
    if (!tab || !tab->page())
        return tips;
    // Carries out a pending layout now, since place reads the buttons' positions right after this
    // and the page may just have been switched.
    if (QLayout* layout = tab->page()->layout())
        layout->activate();
    QStringList taken;
    for (CommandButton* b : tab->page()->findChildren<CommandButton*>()) {
        if (!b->control() || !b->isVisible() || !b->isEnabled())
            continue;
        const QString text = tipFor(b->control()->caption(), taken);
        if (text.isEmpty())
            continue;
        tips.append({b, text, -1, nullptr});
        taken << text;
    }
    return tips;
}

void KeyTips::show(Level level) {
    const bool fromGroups = level_ == Level::Groups;
    clearTips();
    // Noted on entry from None alone; between levels the focus is on a tipped button, which is not
    // where it should return.
    if (level_ == Level::None)
        focusBefore_ = QApplication::focusWidget();
    level_ = level;
    tips_ = level == Level::Top ? topTips() : groupTips();
    focus_ = tips_.isEmpty() ? -1 : 0;
    for (int i = 0; i < tips_.size(); ++i) {
        Tip& tip = tips_[i];
        // Coming back from a tab's groups, the focus is on that tab again.
        if (fromGroups && tip.tab >= 0 && tip.tab == ribbon_->currentIndex())
            focus_ = i;
        // Tipped buttons accept the focus while their tips show; clearTips sets them back to
        // NoFocus.
        tip.button->setFocusPolicy(Qt::TabFocus);
        auto* label = new QLabel(tip.text, tip.button->window());
        label->setObjectName(QStringLiteral("KeyTip"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(TipStyle);
        place(label, tip.button);
        label->show();
        label->raise();
        tip.label = label;
    }
    showFocus();
}

void KeyTips::leave() {
    clearTips();
    level_ = Level::None;
    // The guarded pointer is null when that widget has been deleted or none had the focus. Then a
    // button left holding the focus gives it up.
    if (focusBefore_)
        focusBefore_->setFocus(Qt::OtherFocusReason);
    else if (QWidget* w = QApplication::focusWidget(); w && w->focusPolicy() == Qt::NoFocus)
        w->clearFocus();
    focusBefore_ = nullptr;
}

void KeyTips::clearTips() {
    for (const Tip& tip : std::as_const(tips_)) {
        delete tip.label.data();
        if (tip.button)
            tip.button->setFocusPolicy(Qt::NoFocus);
    }
    tips_.clear();
    focus_ = -1;
}

void KeyTips::moveFocus(int step) {
    if (tips_.isEmpty())
        return;
    // Adding the size keeps the dividend from going negative: with five tips, a step of -1 from 0
    // gives (0 - 1 + 5) % 5 = 4.
    focus_ = static_cast<int>((focus_ + step + tips_.size()) % tips_.size());
    showFocus();
}

void KeyTips::showFocus() {
    for (int i = 0; i < tips_.size(); ++i) {
        if (tips_[i].label)
            tips_[i].label->setStyleSheet(i == focus_ ? FocusedTipStyle : TipStyle);
    }
    if (QAbstractButton* b = current())
        b->setFocus(Qt::TabFocusReason);
}

void KeyTips::press(const Tip& tip) {
    // Copied first, because tip may refer into tips_, which leave empties below.
    const QPointer<QAbstractButton> button = tip.button;
    if (!button) {
        leave();
        return;
    }
    if (tip.tab >= 0) {
        // A tab: selected (its groups dropped down on a minimised ribbon), then its commands' tips.
        if (ribbon_->isMinimized())
            ribbon_->showPagePopup(tip.tab);
        else
            ribbon_->setCurrentIndex(tip.tab);
        show(Level::Groups);
        return;
    }
    leave();
    // The command runs once the key has been handled, as a click's does after the click.
    auto* tool = qobject_cast<QToolButton*>(button.data());
    // showMenu does not return until the menu closes, so it must not run inside the key handler.
    // The button is the timer's context, which drops the call if the button is deleted first.
    if (tool && tool->menu())
        QTimer::singleShot(0, tool, &QToolButton::showMenu);
    else
        QTimer::singleShot(0, button, &QAbstractButton::click);
}

} // namespace commandbars
