/*
 * Lays a view with a column of tabs and commands and a stack of pages over a whole window, and
 * paints the large buttons such pages can hold. Each entry is a Control paired with a push button:
 * changes of the control flow to the button, and clicks flow back as a page switch or an executed
 * command. Tabs and commands are added first; openOver then adopts the window, follows its size
 * through an event filter and shows the view, and closeView hides it and emits closed.
 * BackstageButton stands apart from this and measures and draws itself in two looks.
 */
#include "platform/commandbars/BackstageView.h"

#include "platform/commandbars/CommandBars.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyleOptionToolButton>
#include <QVBoxLayout>

namespace commandbars {

// The view starts hidden and without a parent; openOver gives it one.
BackstageView::BackstageView(CommandBars* bars)
    : QWidget(nullptr), bars_(bars), controls_(new Controls(this)) {
    setObjectName(QStringLiteral("BackstageView"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    nav_ = new QWidget(this);
    nav_->setObjectName(QStringLiteral("BackstageNav"));
    nav_->setAttribute(Qt::WA_StyledBackground);
    nav_->setFixedWidth(170);
    navLayout_ = new QVBoxLayout(nav_);
    navLayout_->setContentsMargins(0, 8, 0, 8);
    navLayout_->setSpacing(2);
    auto* back = new QToolButton(nav_);
    back->setObjectName(QStringLiteral("BackstageBack"));
    back->setFocusPolicy(Qt::NoFocus);
    back->setAutoRaise(true);
    back->setArrowType(layoutDirection() == Qt::RightToLeft ? Qt::RightArrow : Qt::LeftArrow);
    back->setToolTip(QStringLiteral("Geri"));
    back->setFixedSize(28, 28);
    connect(back, &QToolButton::clicked, this, &BackstageView::closeView);
    auto* backRow = new QHBoxLayout;
    backRow->setContentsMargins(12, 0, 0, 0);
    backRow->addWidget(back);
    backRow->addStretch();
    navLayout_->addLayout(backRow);
    navLayout_->addSpacing(8);
    // This stretch must stay the last item: addItem inserts before it, which keeps the buttons
    // together at the top.
    navLayout_->addStretch(1);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("BackstagePages"));
    h->addWidget(nav_);
    h->addWidget(pages_, 1);
    // Escape closes the view wherever the focus is in its window, also where a control takes the key.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &BackstageView::closeView);
    escape->setContext(Qt::WindowShortcut);
    hide();
}

BackstageView::~BackstageView() = default;

// Pairs a control with a new button and records the pair in buttons_, where setCurrentTab and
// button() look it up. Only tabs are checkable, and setCurrentTab tells them from commands by
// that.
QPushButton* BackstageView::addItem(Control* control, bool isTab) {
    auto* b = new QPushButton(nav_);
    b->setObjectName(isTab ? QStringLiteral("BackstageTab") : QStringLiteral("BackstageCommand"));
    // Tab reaches the view's tabs and commands, Space presses them; a click leaves the focus where it is.
    b->setFocusPolicy(Qt::TabFocus);
    b->setFlat(true);
    b->setCheckable(isTab);
    b->setIconSize(QSize(16, 16));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(isTab ? 34 : 28);
    // Copies the control's state to the button, once now and again at every change of the control
    // or the look. The connections have the button as context, so they end with it.
    auto sync = [this, b, control] {
        b->setText(plainCaption(control->caption()));
        b->setIcon(bars_->images().icon(control->iconId()));
        b->setEnabled(control->isEnabled());
        b->setVisible(control->isVisible());
    };
    sync();
    connect(control, &QAction::changed, b, sync);
    connect(bars_, &CommandBars::lookChanged, b, sync);
    navLayout_->insertWidget(navLayout_->count() - 1, b);
    buttons_.append({control, b});
    return b;
}

// The page becomes a child of the stack; it may be null, and the tab then shows no page of its
// own. The tab is entered in buttons_ and tabPages_ before the first one is made current, because
// setCurrentTab searches both.
Control* BackstageView::addTab(int id, const QString& caption, QWidget* page) {
    Control* tab = controls_->add(ControlType::Button, id, caption);
    QPushButton* b = addItem(tab, true);
    if (page) {
        page->setParent(pages_);
        pages_->addWidget(page);
    }
    tabPages_.append({tab, page});
    connect(b, &QPushButton::clicked, this, [this, tab] { setCurrentTab(tab); });
    if (!current_)
        setCurrentTab(tab);
    return tab;
}

Control* BackstageView::addCommand(int id, const QString& caption) {
    Control* command = controls_->add(ControlType::Button, id, caption);
    QPushButton* b = addItem(command, false);
    // Closing comes first, so the command runs with the view already hidden and closed already
    // emitted.
    connect(b, &QPushButton::clicked, this, [this, command] {
        closeView();
        bars_->executeControl(command);
    });
    return command;
}

// Null for an unknown tab, for one added without a page, and for every tab after releasePages.
QWidget* BackstageView::page(const Control* tab) const {
    for (const auto& [t, p] : tabPages_) {
        if (t == tab)
            return p;
    }
    return nullptr;
}

// Also switches to the tab at once; openOver returns to it at each opening. Without a default the
// view reopens on the tab last shown.
void BackstageView::setDefaultTab(Control* tab) {
    default_ = tab;
    setCurrentTab(tab);
}

void BackstageView::setCurrentTab(Control* tab) {
    current_ = tab;
    // Clicking a checkable button toggles it, so a click on the current tab would uncheck it;
    // setting every tab's state here checks it again.
    for (const auto& [control, button] : std::as_const(buttons_)) {
        if (button->isCheckable())
            button->setChecked(control == tab);
    }
    if (QWidget* p = page(tab)) {
        pages_->setCurrentWidget(p);
        p->show();
    }
}

QPushButton* BackstageView::button(const Control* control) const {
    for (const auto& [c, b] : buttons_) {
        if (c == control)
            return b;
    }
    return nullptr;
}

// May be called again for the same window or for another one; the event filter moves along, so
// only the current window's resizing is followed.
void BackstageView::openOver(QWidget* window) {
    if (!window)
        return;
    if (window_ != window) {
        if (window_)
            window_->removeEventFilter(this);
        window_ = window;
        // Changing the parent hides a widget, so show() has to come after this.
        setParent(window);
        window->installEventFilter(this);
    }
    if (default_)
        setCurrentTab(default_);
    setLayoutDirection(bars_->isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    setGeometry(window->rect());
    raise();
    show();
    setFocus();
    // Refreshes the controls' states at each opening; what changes reaches the buttons through the
    // sync of addItem.
    bars_->updateStates(*controls_);
}

// Does nothing while the view is not visible, so a repeated call emits closed only once.
void BackstageView::closeView() {
    if (!isVisible())
        return;
    hide();
    emit closed();
}

// Takes the pages out of the stack and leaves them without a parent, so that destroying the view
// does not delete them; whoever calls this has to keep or delete them. The loop goes by reference
// because it clears the entries of tabPages_ themselves.
void BackstageView::releasePages() {
    for (auto& [tab, page] : tabPages_) {
        if (page) {
            pages_->removeWidget(page);
            page->hide();
            page->setParent(nullptr);
        }
        page = nullptr;
    }
}

void BackstageView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        closeView();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Qt passes a child's Tab up through its parents, so this also decides for controls inside the
// pages. Controls of pages not shown are invisible and drop out.
bool BackstageView::focusNextPrevChild(bool next) {
    // The view's controls that Tab reaches, in tab order: Tab and Shift+Tab go round them and never
    // to the window's controls beneath the view.
    QList<QWidget*> chain;
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
            w->isVisible() && w->isEnabled())
            chain.append(w);
    }
    if (chain.isEmpty())
        return false;
    // When the focus is on none of them, as right after openOver, Tab takes the first and
    // Shift+Tab the last. Otherwise the step wraps: of 4 controls, back from 0 gives (0 + 3) % 4 =
    // 3, and forward from 3 gives 0.
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype to =
        at < 0 ? (next ? 0 : chain.size() - 1) : (at + (next ? 1 : chain.size() - 1)) % chain.size();
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Keeps an open view covering its window. A hidden one needs no resizing, as openOver sets the
// geometry anew. The event itself still goes on to the window.
bool BackstageView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize && isVisible())
        setGeometry(window_->rect());
    return QWidget::eventFilter(watched, event);
}

// ---- BackstageButton ----

namespace {
constexpr int WideImage = 32;
constexpr int Margin = 5;
const QColor DescriptionColour(0x6f, 0x6f, 0x6f);
} // namespace

BackstageButton::BackstageButton(QWidget* parent, Look look) : QToolButton(parent), look_(look) {
    setObjectName(QStringLiteral("BackstageButton"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(look == Wide ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BackstageButton::setTitle(const QString& title) {
    title_ = title;
    setText(title);
    setAccessibleName(plainCaption(title));
    updateGeometry();
    update();
}

void BackstageButton::setDescription(const QString& text) {
    description_ = text;
    setAccessibleDescription(text);
    updateGeometry();
    update();
}

void BackstageButton::setImage(const QPixmap& image) {
    image_ = image;
    update();
}

QSize BackstageButton::minimumSizeHint() const {
    return look_ == Tile ? sizeHint() : QSize(160, heightForWidth(160));
}

// A tile is 84 high and at least 120 wide: a title of 150 pixels gives 166, a short one 120.
QSize BackstageButton::sizeHint() const {
    if (look_ == Tile) {
        const QFontMetrics fm(font());
        const int w = std::max(120, fm.horizontalAdvance(plainCaption(title_)) + 16);
        return {w, 84};
    }
    return {320, heightForWidth(320)};
}

// Gives both the measuring in heightForWidth and the drawing in paintEvent the same rectangle, so
// they must keep sharing it. At width 320 with an image, left is 5 + 32 + 8 = 45 and the text gets
// 320 - 45 - 5 = 270; without one, 5 and 310. The text width never falls below 40.
QRect BackstageButton::descriptionRect(int width) const {
    const int left = Margin + (image_.isNull() ? 0 : WideImage + 8);
    const QFontMetrics fm(font());
    const int textWidth = std::max(40, width - left - Margin);
    const QRect bound = fm.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, description_);
    QFont bold = font();
    bold.setBold(true);
    const int top = 3 + QFontMetrics(bold).height() + 3;
    return {left, top, textWidth, description_.isEmpty() ? 0 : bound.height()};
}

int BackstageButton::heightForWidth(int width) const {
    if (look_ == Tile)
        return sizeHint().height();
    const QRect d = descriptionRect(width);
    // QRect::bottom() is one less than top plus height, hence the + 1. The floor of 32 + 6 + 4 =
    // 42 leaves room for the image when the text is short.
    return std::max(d.bottom() + 1 + 3 + 3, WideImage + 2 * 3 + 4);
}

void BackstageButton::enterEvent(QEnterEvent* event) {
    hover_ = true;
    update();
    QToolButton::enterEvent(event);
}

void BackstageButton::leaveEvent(QEvent* event) {
    hover_ = false;
    update();
    QToolButton::leaveEvent(event);
}

// Draws the whole button without the base class. Pressed or checked wins over hover and focus; at
// rest only a tile has a frame.
void BackstageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres, so antialiasing does not
    // blur it over two.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool pressed = isDown() || isChecked();
    if (pressed || hover_ || hasFocus()) {
        QLinearGradient g(0, 0, 0, height());
        if (pressed) {
            g.setColorAt(0, QColor(0xf8, 0xd9, 0x8c));
            g.setColorAt(1, QColor(0xf3, 0xbd, 0x5a));
        } else {
            g.setColorAt(0, QColor(0xfd, 0xf2, 0xd2));
            g.setColorAt(1, QColor(0xfb, 0xe0, 0x9c));
        }
        p.setBrush(g);
        p.setPen(QColor(0xe0, 0xb0, 0x50));
        p.drawRoundedRect(frame, 3, 3);
    } else if (look_ == Tile) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QColor(0xd5, 0xd9, 0xde));
        p.drawRoundedRect(frame, 3, 3);
    }
    p.setPen(isEnabled() ? QColor(0x1e, 0x39, 0x5b) : QColor(0x9a, 0x9a, 0x9a));
    if (look_ == Tile) {
        if (!image_.isNull())
            p.drawPixmap(QRect((width() - 32) / 2, 10, 32, 32), image_);
        // The title starts 4 below the image, which ends at 42; a tile does not draw its
        // description.
        p.drawText(QRect(4, 46, width() - 8, height() - 50),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, plainCaption(title_));
        return;
    }
    if (!image_.isNull())
        p.drawPixmap(QRect(Margin, 3 + 2, WideImage, WideImage), image_);
    const int left = Margin + (image_.isNull() ? 0 : WideImage + 8);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRect(left, 3, width() - left - Margin, QFontMetrics(bold).height()),
               Qt::AlignLeft | Qt::AlignVCenter, plainCaption(title_));
    // Back to the normal font, the one descriptionRect measured with; bold text could wrap
    // differently and outgrow the rectangle.
    p.setFont(font());
    p.setPen(DescriptionColour);
    p.drawText(descriptionRect(width()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, description_);
}

} // namespace commandbars
