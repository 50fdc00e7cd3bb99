/*
 * Turns one control into a tool button and keeps the two in step. The constructor fixes the look
 * by kind, wires either a popup menu or a click, and ends with sync(), which runs again when the
 * control reports a change or the bars' look changes. sync() copies caption, image and state, and
 * leaves the image to applyIcon(), which stores a normal and a faded version for the mouse
 * handlers to swap. The control is held weakly, so sync() and pressed() test for it first.
 */
#include "platform/commandbars/CommandButton.h"

#include "platform/commandbars/CommandBars.h"
#include "platform/commandbars/Control.h"

#include <QMenu>
#include <QPainter>

namespace commandbars {
namespace {

// Redraws the icon at 60 percent opacity, one pixmap per available size. An icon that reports no
// sizes gives a null result, and applyIcon() then keeps the normal image.
QIcon fadedIcon(const QIcon& icon) {
    QIcon out;
    for (const QSize& size : icon.availableSizes()) {
        const QPixmap source = icon.pixmap(size);
        QPixmap faded(source.size());
        faded.fill(Qt::transparent);
        QPainter p(&faded);
        p.setOpacity(0.6);
        p.drawPixmap(0, 0, source);
        // The painter must let go of the pixmap before it is handed to the icon.
        p.end();
        out.addPixmap(faded);
    }
    return out;
}

} // namespace

CommandButton::CommandButton(CommandBars* bars, Control* control, Kind kind, QWidget* parent, int emptyIconId)
    : QToolButton(parent), bars_(bars), control_(control), kind_(kind), emptyIconId_(emptyIconId) {
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    switch (kind_) {
    case Large:
        setObjectName(QStringLiteral("RibbonLargeButton"));
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        setIconSize(QSize(32, 32));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        break;
    case Small:
        setObjectName(QStringLiteral("RibbonSmallButton"));
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setIconSize(QSize(16, 16));
        break;
    case TabRow:
        setObjectName(QStringLiteral("RibbonTabRowButton"));
        setIconSize(QSize(16, 16));
        break;
    case QuickAccess:
        setObjectName(QStringLiteral("QuickAccessButton"));
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        setIconSize(QSize(16, 16));
        break;
    case Plain:
        setObjectName(QStringLiteral("CommandButton"));
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setIconSize(QSize(16, 16));
        break;
    }
    // A popup opens its menu on the press itself, so its click is not wired to pressed() and runs
    // no command from here.
    if (control_->type() == ControlType::Popup) {
        setMenu(bars_->createPopupMenu(control_, this));
        setPopupMode(QToolButton::InstantPopup);
    } else {
        connect(this, &QToolButton::clicked, this, &CommandButton::pressed);
    }
    connect(control_, &QAction::changed, this, &CommandButton::sync);
    connect(bars_, &CommandBars::lookChanged, this, &CommandButton::sync);
    sync();
}

// Picks the blank with the smallest distance to the middle; on a tie the earlier one stays. "Save
// All Files" has 14 characters, middle 7 and blanks at 4 and 8, so it breaks at 8 into "Save All"
// and "Files". A caption without a blank gets an empty second line, so it still takes up two
// lines.
QString CommandButton::wrapCaption(const QString& caption) {
    const QString text = caption.trimmed();
    if (!text.contains(QLatin1Char(' ')))
        return text + QLatin1Char('\n');
    const qsizetype middle = text.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char(' ') && (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
            best = i;
    }
    return text.left(best) + QLatin1Char('\n') + text.mid(best + 1);
}

void CommandButton::sync() {
    if (!control_)
        return;
    const Control& c = *control_;
    const QString caption = bars_->options().showKeyboardCues ? c.caption() : plainCaption(c.caption());
    const bool hasImage = bars_->images().contains(c.iconId());
    switch (kind_) {
    case Large:
        setText(wrapCaption(plainCaption(c.caption())));
        break;
    case TabRow: {
        // Without an image the row falls through to text only, whatever the style, so the button
        // never comes out blank for want of a picture.
        const bool iconOnly =
            hasImage && (c.style() == ButtonStyle::Automatic || c.style() == ButtonStyle::Icon);
        setToolButtonStyle(iconOnly ? Qt::ToolButtonIconOnly
                           : hasImage && c.style() == ButtonStyle::IconAndCaption
                               ? Qt::ToolButtonTextBesideIcon
                               : Qt::ToolButtonTextOnly);
        setText(caption);
        break;
    }
    default:
        setText(caption);
        break;
    }
    applyIcon();
    // Checkable has to be set before checked, because Qt ignores setChecked() on a button that is
    // not checkable.
    setCheckable(c.isCheckable());
    setChecked(c.isChecked());
    setEnabled(c.isEnabled());
    setToolTip(bars_->toolTipFor(c));
    setVisible(c.isVisible());
}

void CommandButton::applyIcon() {
    const Control& c = *control_;
    QIcon icon = bars_->images().icon(c.iconId());
    // Only quick access buttons take the substitute image, and the default of -1 turns it off.
    if (icon.isNull() && kind_ == QuickAccess && emptyIconId_ >= 0)
        icon = bars_->images().icon(emptyIconId_);
    normal_ = icon;
    faded_ = bars_->options().useFadedIcons && !icon.isNull() ? fadedIcon(icon) : QIcon();
    // The hover state counts here too: a sync while the mouse is over the button must not fade its
    // image.
    setIcon(!faded_.isNull() && !hover_ ? faded_ : normal_);
}

void CommandButton::enterEvent(QEnterEvent* event) {
    hover_ = true;
    if (!faded_.isNull())
        setIcon(normal_);
    QToolButton::enterEvent(event);
}

void CommandButton::leaveEvent(QEvent* event) {
    hover_ = false;
    if (!faded_.isNull())
        setIcon(faded_);
    QToolButton::leaveEvent(event);
}

void CommandButton::pressed() {
    if (control_ && control_->isEnabled())
        bars_->executeControl(control_);
}

} // namespace commandbars
