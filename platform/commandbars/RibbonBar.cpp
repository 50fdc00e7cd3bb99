/*
 * Builds the ribbon's widgets from its model of tabs, groups and controls: a title row with the
 * quick access bar, a tab row, and a stack of pages holding the groups. Model objects signal a
 * change and the affected row or group body is discarded and built again, so buttons are
 * short-lived and are best looked up when needed. A page normally sits in the stack; on a
 * minimised ribbon it moves into a popup frame while shown, and popupIndex_ tells which page is
 * out. setCurrentIndex, setMinimized and showBackstage close that popup before they go on, which
 * returns the page to its place. The system button stands on the ribbon when round and in the tab
 * row otherwise.
 */
#include "platform/commandbars/RibbonBar.h"

#include "platform/commandbars/BackstageView.h"
#include "platform/commandbars/CommandBars.h"
#include "platform/commandbars/CommandButton.h"
#include "platform/commandbars/KeyTips.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRadialGradient>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace commandbars {
namespace {

// The round button stands at x = 5 and reaches 5 + 42 = 47. The 50-pixel spacers start at the
// rows' left margin of 4 and end at 54, so the rows' contents stay clear of it.
constexpr int OrbDiameter = 42;
constexpr int OrbSpace = 50;
constexpr int GroupBodyHeight = 68;

// Takes a widget out of the bars at once (so that lookups no longer find it) and deletes it when
// control returns to the event loop, which is safe also from one of its own handlers.
void discard(QWidget* w) {
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

// A group of the group area: its buttons side by side (small ones three to a column), the caption
// below.
class GroupWidget : public QFrame {
public:
    GroupWidget(CommandBars* bars, RibbonGroup* group, QWidget* parent)
        : QFrame(parent), bars_(bars), group_(group) {
        setObjectName(QStringLiteral("RibbonGroup"));
        setAttribute(Qt::WA_StyledBackground);
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(2, 2, 2, 1);
        v->setSpacing(0);
        body_ = new QWidget(this);
        body_->setObjectName(QStringLiteral("RibbonGroupBody"));
        body_->setMinimumHeight(GroupBodyHeight);
        bodyLayout_ = new QHBoxLayout(body_);
        bodyLayout_->setContentsMargins(1, 1, 1, 1);
        bodyLayout_->setSpacing(1);
        caption_ = new QLabel(group->caption(), this);
        caption_->setObjectName(QStringLiteral("RibbonGroupCaption"));
        caption_->setAlignment(Qt::AlignCenter);
        v->addWidget(body_, 1);
        v->addWidget(caption_);
        // The connections have this widget as context and end with it, which matters because
        // rebuildPage may delete the widget while the group lives on.
        connect(&group->controls(), &Controls::changed, this, [this] { rebuild(); });
        connect(group, &RibbonGroup::captionChanged, this, [this] { caption_->setText(group_->caption()); });
        connect(bars_, &CommandBars::lookChanged, this, [this] { rebuild(); });
        rebuild();
    }

    // The present buttons in the order of the controls. rebuild discards them, so a pointer taken
    // from here holds until the next rebuild.
    QList<CommandButton*> buttons;

private:
    bool isLarge(const Control& c) const {
        if (c.style() == ButtonStyle::IconAndCaptionBelow)
            return true;
        if (c.style() != ButtonStyle::Automatic)
            return false;
        // The sizes come smallest first, so the last one decides: an icon with 16 and 32 makes a
        // large button, one with 16 alone or without images a small one.
        const QList<int> sizes = bars_->images().sizes(c.iconId());
        return !sizes.isEmpty() && sizes.last() >= 24;
    }

    void rebuild() {
        // takeAt hands over the layout item but not its widget, so both are disposed of
        // separately. Discarding a column's holder takes the small buttons inside it along.
        while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
            if (QWidget* w = item->widget())
                discard(w);
            delete item;
        }
        buttons.clear();
        // A null column means that the next small button starts a new one. Small, small, large,
        // small thus gives a column of two, the large button and a column of one.
        QVBoxLayout* column = nullptr;
        int inColumn = 0;
        for (Control* c : group_->controls().items()) {
            // A separator before the first button would divide nothing, so it is left out.
            if (c->beginGroup() && bodyLayout_->count() > 0) {
                auto* line = new QFrame(body_);
                line->setObjectName(QStringLiteral("RibbonGroupSeparator"));
                line->setFrameShape(QFrame::VLine);
                bodyLayout_->addWidget(line);
                column = nullptr;
            }
            if (isLarge(*c)) {
                auto* b = new CommandButton(bars_, c, CommandButton::Large, body_);
                bodyLayout_->addWidget(b);
                buttons.append(b);
                column = nullptr;
                continue;
            }
            // inColumn may be stale while column is null; it is reset here together with the new
            // column.
            if (!column || inColumn == 3) {
                auto* holder = new QWidget(body_);
                column = new QVBoxLayout(holder);
                column->setContentsMargins(0, 0, 0, 0);
                column->setSpacing(1);
                // This stretch stays last in the column. Buttons are inserted before it, so a
                // column of one or two is packed at the top.
                column->addStretch();
                bodyLayout_->addWidget(holder);
                inColumn = 0;
            }
            auto* b = new CommandButton(bars_, c, CommandButton::Small, column->parentWidget());
            column->insertWidget(column->count() - 1, b);
            buttons.append(b);
            ++inColumn;
        }
    }

    CommandBars* bars_;
    RibbonGroup* group_;
    QWidget* body_;
    QHBoxLayout* bodyLayout_;
    QLabel* caption_;
};

// The quick access toolbar's customise mark: a bar over a small arrow, with a light halo so that
// it shows on dark looks as well as on light ones.
QIcon customizeArrow() {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath mark;
    mark.addRect(QRectF(6, 6, 12, 2.4));
    QPolygonF arrow;
    arrow << QPointF(6, 11) << QPointF(18, 11) << QPointF(12, 18);
    mark.addPolygon(arrow);
    // The wide translucent outline goes first. The fill drawn afterwards covers its inner half,
    // which leaves 1.5 pixels of halo around the mark.
    p.setPen(QPen(QColor(255, 255, 255, 190), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mark);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1e, 0x39, 0x5b));
    p.drawPath(mark);
    // Painting ends before the pixmap is copied into the icon, as a pixmap should not be shared
    // while a painter is active on it.
    p.end();
    return QIcon(pm);
}

// Style sheet rules are matched when a widget is polished. A widget that has moved to another
// parent needs this for rules that depend on its ancestors.
void repolish(QWidget* w) {
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

} // namespace

// ---- SystemButton ----

SystemButton::SystemButton(RibbonBar* ribbon) : QToolButton(ribbon), ribbon_(ribbon) {
    // sync must not be called from here: it goes through the ribbon's systemButton_, which is
    // assigned after this constructor returns.
    setObjectName(QStringLiteral("SystemButton"));
    // A click leaves the focus in the work; the key tips lift this while they show.
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, ribbon_, &RibbonBar::showBackstage);
}

void SystemButton::setCaption(const QString& caption) {
    caption_ = caption;
    sync();
}

void SystemButton::setIconId(int id) {
    iconId_ = id;
    sync();
}

void SystemButton::setButtonStyle(SystemButtonStyle style) {
    style_ = style;
    sync();
}

// The round form needs both the automatic style here and the orb switched on in the ribbon;
// another style overrides the ribbon's setting.
bool SystemButton::isRound() const {
    return style_ == SystemButtonStyle::Automatic && ribbon_->orbSystemButton();
}

BackstageView* SystemButton::popup() const {
    return popup_.data();
}

void SystemButton::setPopup(BackstageView* view) {
    // Setting the same view again must stop here, or the view being set would be deleted below.
    if (popup_ == view)
        return;
    if (popup_) {
        BackstageView* old = popup_;
        old->hide();
        old->releasePages();
        // Deletion waits for the event loop, so the old view may itself be the one whose handler
        // led here. Its pages are released before that.
        old->deleteLater();
    }
    popup_ = view;
}

void SystemButton::sync() {
    setText(plainCaption(caption_));
    setToolTip(plainCaption(caption_));
    // The style may have changed between round and flat, which decides where the button stands, so
    // it is placed anew before its size is asked for.
    ribbon_->placeSystemButton();
    updateGeometry();
    update();
}

QSize SystemButton::sizeHint() const {
    if (isRound())
        return {OrbDiameter, OrbDiameter};
    const QSize base = QToolButton::sizeHint();
    // Flat buttons get 16 pixels of extra width and at least 56: a base of 30 gives 46 and is
    // raised to 56, a base of 60 gives 76.
    return {std::max(base.width() + 16, 56), base.height()};
}

void SystemButton::enterEvent(QEnterEvent* event) {
    hover_ = true;
    update();
    QToolButton::enterEvent(event);
}

void SystemButton::leaveEvent(QEvent* event) {
    hover_ = false;
    update();
    QToolButton::leaveEvent(event);
}

void SystemButton::paintEvent(QPaintEvent* event) {
    // The flat form is left to the style and its sheet; the round one is painted by hand below.
    if (!isRound()) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the 1.2-pixel outline, which is centred on the edge of the ellipse
    // and would otherwise be cut off.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QColor base = ribbon_->orbColor();
    QColor glow = ribbon_->orbGlowColor();
    if (hover_)
        base = base.lighter(118);
    // Applied on top of the hover tone, so a button pressed under the pointer comes out close to
    // its resting colour.
    if (isDown())
        base = base.darker(115);
    // Outer ring, body and the glassy upper half.
    p.setPen(QPen(base.darker(160), 1.2));
    // The gradient is centred a tenth of the height above the lower edge, so the glow rises from
    // the bottom and darkens towards the rim.
    QRadialGradient body(r.center().x(), r.bottom() - r.height() * 0.1, r.width() * 0.75);
    body.setColorAt(0, glow);
    body.setColorAt(0.55, base);
    body.setColorAt(1, base.darker(140));
    p.setBrush(body);
    p.drawEllipse(r);
    QPainterPath shine;
    shine.addEllipse(QRectF(r.left() + r.width() * 0.12, r.top() + 1.5, r.width() * 0.76, r.height() * 0.52));
    // White fades from alpha 190 at the top to 25 at the middle, which gives the upper half its
    // glassy look.
    QLinearGradient gloss(0, r.top(), 0, r.center().y());
    gloss.setColorAt(0, QColor(255, 255, 255, 190));
    gloss.setColorAt(1, QColor(255, 255, 255, 25));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawPath(shine);
    const QPixmap image = ribbon_->commandBars()->images().pixmap(iconId_, 24);
    // Without an image for the identifier the orb is drawn bare.
    if (!image.isNull())
        p.drawPixmap(QRectF(r.center().x() - 12, r.center().y() - 12, 24, 24), image, QRectF(image.rect()));
}

// ---- RibbonGroup, RibbonTab ----

RibbonGroup::RibbonGroup(int id, const QString& caption, QObject* parent)
    : QObject(parent), id_(id), caption_(caption), controls_(new Controls(this)) {}

void RibbonGroup::setCaption(const QString& caption) {
    caption_ = caption;
    // The group's widget answers this by changing its caption label alone; its buttons stay.
    emit captionChanged();
}

RibbonTab::RibbonTab(int id, const QString& caption, QObject* parent)
    : QObject(parent), id_(id), caption_(caption) {}

void RibbonTab::setCaption(const QString& caption) {
    caption_ = caption;
    // The ribbon answers by rebuilding the whole tab row, so pointers to tab buttons do not
    // outlast this call.
    emit changed();
}

void RibbonTab::setPadding(int pixels) {
    padding_ = pixels;
    emit changed();
}

RibbonGroup* RibbonTab::addGroup(const QString& caption, int id) {
    auto* group = new RibbonGroup(id, caption, this);
    groups_.append(group);
    // A tab made by insertTab has a page, and the group appears on it at once. Without a page the
    // group is just recorded, and rebuildPage makes its widget later.
    if (page_) {
        auto* layout = static_cast<QHBoxLayout*>(page_->layout());
        // The last layout item is the stretch that keeps the groups to the left, so a new group
        // goes in before it. The cast of the parent relies on the tab having been created by a
        // ribbon.
        layout->insertWidget(layout->count() - 1,
                             new GroupWidget(static_cast<RibbonBar*>(parent())->commandBars(), group, page_));
    }
    return group;
}

// ---- RibbonBar ----

RibbonBar::RibbonBar(CommandBars* bars, const QString& title, QWidget* parent)
    : QWidget(parent), bars_(bars), title_(title), tabRowControls_(new Controls(this)),
      quickAccess_(new Controls(this)) {
    setObjectName(QStringLiteral("RibbonBar"));
    setAttribute(Qt::WA_StyledBackground);
    rows_ = new QVBoxLayout(this);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);

    titleRow_ = new QWidget(this);
    titleRow_->setObjectName(QStringLiteral("RibbonTitleRow"));
    titleRow_->setAttribute(Qt::WA_StyledBackground);
    titleLayout_ = new QHBoxLayout(titleRow_);
    titleLayout_->setContentsMargins(4, 2, 4, 1);
    titleLayout_->setSpacing(2);
    orbSpaceTitle_ = new QWidget(titleRow_);
    orbSpaceTitle_->setFixedWidth(OrbSpace);
    quickAccessBox_ = new QWidget(titleRow_);
    quickAccessBox_->setObjectName(QStringLiteral("QuickAccessBar"));
    quickAccessBox_->setAttribute(Qt::WA_StyledBackground);
    quickAccessLayout_ = new QHBoxLayout(quickAccessBox_);
    quickAccessLayout_->setContentsMargins(3, 0, 3, 0);
    quickAccessLayout_->setSpacing(1);
    qatMenuButton_ = new QToolButton(titleRow_);
    qatMenuButton_->setObjectName(QStringLiteral("QuickAccessMenuButton"));
    qatMenuButton_->setFocusPolicy(Qt::NoFocus);
    qatMenuButton_->setAutoRaise(true);
    qatMenuButton_->setIcon(customizeArrow());
    qatMenuButton_->setIconSize(QSize(12, 12));
    qatMenuButton_->setPopupMode(QToolButton::InstantPopup);
    qatMenuButton_->setToolTip(QStringLiteral("Hızlı Erişim Araç Çubuğunu Özelleştir"));
    auto* qatMenu = new QMenu(qatMenuButton_);
    // Filled each time it opens, so the check marks match what the bar holds at that moment.
    connect(qatMenu, &QMenu::aboutToShow, this, [this, qatMenu] { fillQuickAccessMenu(qatMenu); });
    qatMenuButton_->setMenu(qatMenu);
    qatMenuButton_->hide();
    caption_ = new QLabel(parent ? parent->windowTitle() : QString(), titleRow_);
    caption_->setObjectName(QStringLiteral("RibbonCaption"));
    caption_->setAlignment(Qt::AlignCenter);
    // The caption starts with the parent's title and follows its later changes.
    if (parent)
        connect(parent, &QWidget::windowTitleChanged, caption_, &QLabel::setText);
    titleLayout_->addWidget(orbSpaceTitle_);
    titleLayout_->addWidget(quickAccessBox_);
    titleLayout_->addWidget(qatMenuButton_);
    titleLayout_->addStretch(1);
    titleLayout_->addWidget(caption_);
    titleLayout_->addStretch(1);
    // Keeps 50 + 40 = 90 pixels free at the right end; the two stretches centre the caption
    // between the quick access buttons and that margin.
    titleLayout_->addSpacing(OrbSpace + 40);

    tabRow_ = new QWidget(this);
    tabRow_->setObjectName(QStringLiteral("RibbonTabRow"));
    tabRow_->setAttribute(Qt::WA_StyledBackground);
    tabLayout_ = new QHBoxLayout(tabRow_);
    tabLayout_->setContentsMargins(4, 0, 4, 0);
    tabLayout_->setSpacing(2);
    orbSpaceTabs_ = new QWidget(tabRow_);
    orbSpaceTabs_->setFixedWidth(OrbSpace);
    tabLayout_->addWidget(orbSpaceTabs_);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("RibbonPages"));

    rows_->addWidget(titleRow_);
    rows_->addWidget(tabRow_);
    rows_->addWidget(pages_);

    // Created before the key tips, whose application-wide filter asks the ribbon for the backstage
    // and so reaches this button.
    systemButton_ = new SystemButton(this);
    keyTips_ = new KeyTips(this);
    connect(tabRowControls_, &Controls::changed, this, &RibbonBar::rebuildTabRow);
    connect(quickAccess_, &Controls::changed, this, &RibbonBar::rebuildQuickAccess);
    connect(bars_, &CommandBars::lookChanged, this, &RibbonBar::relayout);
    rebuildTabRow();
}

RibbonBar::~RibbonBar() {
    // Done here while systemButton_ still exists; as a child widget it is deleted later, by the
    // base class destructor.
    if (BackstageView* view = systemButton_->popup()) {
        view->releasePages();
        delete view;
    }
}

RibbonTab* RibbonBar::insertTab(int index, const QString& caption, int id) {
    auto* tab = new RibbonTab(id, caption, this);
    // An index out of range appends, so -1 serves as "at the end".
    if (index < 0 || index > tabs_.size())
        index = static_cast<int>(tabs_.size());
    tabs_.insert(index, tab);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("RibbonPage"));
    page->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->setSpacing(3);
    layout->addStretch(1);
    // Set before rebuildTabRow runs below, since rebuildPage skips a tab without a page.
    tab->page_ = page;
    pages_->insertWidget(index, page);
    connect(tab, &RibbonTab::changed, this, &RibbonBar::rebuildTabRow);
    // Keeps the same tab current. With tab 1 current, inserting at 0 or 1 moves it to 2 and
    // inserting at 2 leaves it; the first tab inserted becomes current itself.
    if (current_ < 0 || index <= current_)
        current_ = current_ < 0 ? 0 : current_ + 1;
    rebuildTabRow();
    setCurrentIndex(current_);
    return tab;
}

void RibbonBar::setCurrentIndex(int index) {
    if (index < 0 || index >= tabs_.size())
        return;
    // Assigned before the popup closes, because closePagePopup ends by showing the page of
    // current_. The other order would bring up the old page first.
    current_ = index;
    if (popup_ && popupIndex_ >= 0)
        closePagePopup();
    pages_->setCurrentWidget(tabs_[index]->page());
    // On a minimised ribbon no tab is checked, as no page is in view.
    for (int i = 0; i < tabButtons_.size(); ++i)
        tabButtons_[i]->setChecked(!minimized_ && i == current_);
}

void RibbonBar::rebuildTabRow() {
    // Runs backwards so that removing an item does not shift those still to be visited. The spacer
    // and the system button are permanent and stay at the front of the row.
    for (int i = tabLayout_->count() - 1; i >= 0; --i) {
        QLayoutItem* item = tabLayout_->itemAt(i);
        if (item->widget() == orbSpaceTabs_ || item->widget() == systemButton_)
            continue;
        if (QWidget* w = item->widget())
            discard(w);
        delete tabLayout_->takeAt(i);
    }
    tabButtons_.clear();
    tabRowButtons_.clear();
    for (int i = 0; i < tabs_.size(); ++i) {
        auto* b = new QToolButton(tabRow_);
        b->setObjectName(QStringLiteral("RibbonTab"));
        b->setFocusPolicy(Qt::NoFocus);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setText(plainCaption(tabs_[i]->caption()));
        // The padding counts on both sides: a natural width of 40 with a padding of 8 gives at
        // least 56.
        if (tabs_[i]->padding() > 0)
            b->setMinimumWidth(b->sizeHint().width() + 2 * tabs_[i]->padding());
        b->setChecked(!minimized_ && i == current_);
        // The index is captured by value. It stays right because insertTab rebuilds the row, and
        // with it these connections, when positions shift.
        connect(b, &QToolButton::clicked, this, [this, i] { tabClicked(i); });
        tabLayout_->addWidget(b, 0, Qt::AlignBottom);
        tabButtons_.append(b);
    }
    // Right-aligned controls are held back until the stretch has been added, which pushes them to
    // the far end in their own order.
    QList<Control*> right;
    for (Control* c : tabRowControls_->items()) {
        if (c->hasFlag(RightAlign)) {
            right.append(c);
            continue;
        }
        auto* b = new CommandButton(bars_, c, CommandButton::TabRow, tabRow_);
        tabLayout_->addWidget(b, 0, Qt::AlignVCenter);
        tabRowButtons_.append(b);
    }
    tabLayout_->addStretch(1);
    for (Control* c : right) {
        auto* b = new CommandButton(bars_, c, CommandButton::TabRow, tabRow_);
        tabLayout_->addWidget(b, 0, Qt::AlignVCenter);
        tabRowButtons_.append(b);
    }
    // The group widgets live on the pages and are untouched by the clearing above; this adds them
    // where a page lacks some.
    for (RibbonTab* tab : std::as_const(tabs_))
        rebuildPage(tab);
}

void RibbonBar::rebuildPage(RibbonTab* tab) {
    QWidget* page = tab->page();
    if (!page)
        return;
    auto* layout = static_cast<QHBoxLayout*>(page->layout());
    QList<GroupWidget*> existing = page->findChildren<GroupWidget*>(Qt::FindDirectChildrenOnly);
    // With equal counts the page keeps its widgets, so a changed tab caption does not rebuild the
    // groups. Changes inside a group are followed by its own widget.
    if (existing.size() == tab->groups().size())
        return;
    for (GroupWidget* g : existing)
        delete g;
    for (RibbonGroup* group : tab->groups())
        layout->insertWidget(layout->count() - 1, new GroupWidget(bars_, group, page));
}

void RibbonBar::rebuildQuickAccess() {
    quickAccessButtons_.clear();
    while (QLayoutItem* item = quickAccessLayout_->takeAt(0)) {
        if (QWidget* w = item->widget())
            discard(w);
        delete item;
    }
    for (Control* c : quickAccess_->items()) {
        // Tested against the buttons made so far, so the bar does not begin with a separator.
        if (c->beginGroup() && !quickAccessButtons_.isEmpty()) {
            auto* line = new QFrame(quickAccessBox_);
            line->setObjectName(QStringLiteral("QuickAccessSeparator"));
            line->setFrameShape(QFrame::VLine);
            quickAccessLayout_->addWidget(line);
        }
        auto* b = new CommandButton(bars_, c, CommandButton::QuickAccess, quickAccessBox_, emptyIconId_);
        quickAccessLayout_->addWidget(b);
        quickAccessButtons_.append(b);
    }
}

void RibbonBar::setQuickAccessEmptyIconId(int id) {
    emptyIconId_ = id;
    // The identifier is handed to a button when it is created, so the existing buttons have to be
    // replaced to show it.
    rebuildQuickAccess();
}

void RibbonBar::rememberQuickAccessDefaults() {
    // The first call fixes the defaults; later calls leave them alone, even after the user has
    // changed the bar.
    if (quickAccessDefaultsKept_)
        return;
    quickAccessDefaultsKept_ = true;
    // Copies are kept in a collection of their own, so that removing a control from the bar does
    // not affect the defaults.
    auto* keep = new Controls(this);
    for (Control* c : quickAccess_->items())
        keep->addCopy(*c);
    quickAccessDefaults_ = keep->items();
}

void RibbonBar::resetQuickAccess() {
    if (!quickAccessDefaultsKept_)
        return;
    // While the signals are blocked, clearing and refilling do not trigger a rebuild at each step;
    // a single one follows once the contents are complete.
    QSignalBlocker block(quickAccess_);
    quickAccess_->clear();
    for (Control* c : std::as_const(quickAccessDefaults_))
        quickAccess_->addCopy(*c);
    block.unblock();
    rebuildQuickAccess();
    bars_->updateStates();
}

void RibbonBar::fillQuickAccessMenu(QMenu* menu) {
    menu->clear();
    QAction* heading = menu->addAction(QStringLiteral("Hızlı Erişim Araç Çubuğunu Özelleştir"));
    heading->setEnabled(false);
    menu->addSeparator();
    // The bar's own controls come first, then the customise commands whose identifiers are not
    // listed yet. A bar with 5 and 7 and commands 7 and 9 offers 5, 7, 9.
    QList<Control*> offered = quickAccess_->items();
    for (Control* c : bars_->customizeOptions().commands().items()) {
        bool present = false;
        for (Control* q : std::as_const(offered))
            present = present || q->id() == c->id();
        if (!present)
            offered.append(c);
    }
    for (Control* c : std::as_const(offered)) {
        QAction* a = menu->addAction(bars_->images().icon(c->iconId()), plainCaption(c->caption()));
        a->setCheckable(true);
        Control* inBar = quickAccess_->find(c->id(), false);
        // Set before toggled is connected; otherwise filling the menu would already run the
        // handler below.
        a->setChecked(inBar != nullptr);
        // Guarded, since the control may be deleted between the filling of the menu and the
        // choice; adding is then skipped.
        const QPointer<Control> source(c);
        connect(a, &QAction::toggled, this, [this, source, inBar](bool on) {
            if (!on && inBar)
                quickAccess_->remove(inBar);
            else if (on && source)
                quickAccess_->addCopy(*source);
            bars_->updateStates();
        });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Diğer Komutlar..."), this, [this] { bars_->showCustomizeDialog(); });
}

void RibbonBar::setMinimized(bool on) {
    if (minimized_ == on)
        return;
    // Brings the page back into the stack first, so that the height measured below includes it.
    closePagePopup();
    minimized_ = on;
    if (animation_ && isVisible()) {
        const int full = pages_->sizeHint().height();
        auto* anim = new QPropertyAnimation(pages_, "maximumHeight", this);
        anim->setDuration(bars_->options().animationMs);
        // Minimising runs from the full height to 0, restoring from 0 to the full height. The
        // pages must be visible in both cases for the movement to show.
        anim->setStartValue(on ? full : 0);
        anim->setEndValue(on ? 0 : full);
        pages_->setVisible(true);
        connect(anim, &QPropertyAnimation::finished, this, [this] {
            // Lifts the height limit that the animation leaves behind; after minimising it would
            // be 0 and would keep the pages shut.
            pages_->setMaximumHeight(QWIDGETSIZE_MAX);
            // Reads minimized_ at the end instead of the value at the start, so a second switch
            // during the animation settles on the latest state.
            pages_->setVisible(!minimized_);
        });
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        pages_->setVisible(!on);
    }
    for (int i = 0; i < tabButtons_.size(); ++i)
        tabButtons_[i]->setChecked(!minimized_ && i == current_);
    emit minimizedChanged(on);
}

void RibbonBar::setFontHeight(int pixels) {
    fontHeight_ = pixels;
    QFont f = QApplication::font();
    // Zero or less returns to the application's font and, below, to an empty style sheet.
    if (pixels > 0)
        f.setPixelSize(pixels);
    setFont(f);
    // The look's style sheet decides the fonts of the ribbon's widgets; the height joins it here.
    setStyleSheet(pixels > 0 ? QStringLiteral("* { font-size: %1px; }").arg(pixels) : QString());
    relayout();
}

void RibbonBar::setShowCaption(bool on) {
    showCaption_ = on;
    caption_->setVisible(on);
}

void RibbonBar::tabClicked(int index) {
    if (minimized_) {
        // A second click on the tab whose groups are dropped down closes them again.
        if (popup_ && popupIndex_ == index) {
            closePagePopup();
            return;
        }
        showPagePopup(index);
        return;
    }
    // Needed for the current tab too: the click has just unchecked its checkable button, and this
    // checks it again.
    setCurrentIndex(index);
}

void RibbonBar::showPagePopup(int index) {
    // Returns a page that is still out before another is taken, since the popup shows one page at
    // a time. The index is used as given, so callers pass that of an existing tab.
    closePagePopup();
    current_ = index;
    // The frame is made once and reused. The event filter on it notices when it is hidden from
    // elsewhere.
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setObjectName(QStringLiteral("RibbonPagePopup"));
        popup_->setAttribute(Qt::WA_StyledBackground);
        auto* l = new QVBoxLayout(popup_);
        l->setContentsMargins(0, 0, 0, 0);
        popup_->installEventFilter(this);
    }
    QWidget* page = tabs_[index]->page();
    pages_->removeWidget(page);
    popup_->layout()->addWidget(page);
    // The stack hides pages that are not current, so a page taken from it has to be shown
    // explicitly.
    page->show();
    popupIndex_ = index;
    tabButtons_[index]->setChecked(true);
    // The popup hangs from the lower edge of the tab row, as wide as the ribbon and as high as the
    // page asks.
    const QPoint at = tabRow_->mapToGlobal(QPoint(0, tabRow_->height()));
    popup_->setGeometry(at.x(), at.y(), width(), page->sizeHint().height());
    // Made transparent before it is shown, so that it does not flash up in full. The fade has no
    // start value and therefore begins from this opacity.
    if (bars_->options().menuAnimation && animation_)
        popup_->setWindowOpacity(0.0);
    popup_->show();
    if (bars_->options().menuAnimation && animation_) {
        auto* fade = new QPropertyAnimation(popup_, "windowOpacity", popup_);
        fade->setDuration(bars_->options().animationMs);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    bars_->updateStates();
}

void RibbonBar::closePagePopup() {
    if (!popup_ || popupIndex_ < 0)
        return;
    const int index = popupIndex_;
    // Cleared before the popup is hidden below: hiding sends a Hide event, for which eventFilter
    // would call this method again. The check at the top and the one in the filter both rely on
    // it.
    popupIndex_ = -1;
    QWidget* page = tabs_[index]->page();
    popup_->layout()->removeWidget(page);
    // The stack lacks just this page, so inserting it at its own index makes the stack's order
    // match the tabs again.
    pages_->insertWidget(index, page);
    popup_->hide();
    if (index < tabButtons_.size())
        tabButtons_[index]->setChecked(!minimized_ && index == current_);
    // Inserting a page need not make it the visible one, so the current tab's page is selected
    // explicitly.
    pages_->setCurrentWidget(tabs_.value(current_)->page());
}

bool RibbonBar::eventFilter(QObject* watched, QEvent* event) {
    // The popup can close without this class asking, for instance by a click outside it. Its page
    // then has to go back to the stack as well.
    if (watched == popup_ && event->type() == QEvent::Hide && popupIndex_ >= 0)
        closePagePopup();
    return QWidget::eventFilter(watched, event);
}

QWidget* RibbonBar::groupArea() const {
    return pages_;
}

QWidget* RibbonBar::pagePopup() const {
    // The frame stays allocated after closing, so visibility is what tells whether it is in use;
    // the key tips depend on this.
    return popup_ && popup_->isVisible() ? popup_ : nullptr;
}

void RibbonBar::showBackstage() {
    BackstageView* view = systemButton_->popup();
    if (!view)
        return;
    // The page returns to the stack before the backstage covers the window. Without a view,
    // nothing changes.
    closePagePopup();
    view->openOver(window());
}

void RibbonBar::hideBackstage() {
    if (BackstageView* view = systemButton_->popup())
        view->closeView();
}

bool RibbonBar::isBackstageVisible() const {
    BackstageView* view = systemButton_->popup();
    return view && view->isVisible();
}

void RibbonBar::placeSystemButton() {
    const bool round = systemButton_->isRound();
    orbSpaceTitle_->setVisible(round);
    orbSpaceTabs_->setVisible(round);
    // Asks the layout itself where the button is, so repeated calls do not insert it twice.
    const bool inLayout = tabLayout_->indexOf(systemButton_) >= 0;
    if (round) {
        if (inLayout)
            tabLayout_->removeWidget(systemButton_);
        // The round button spans the title row and the tab row: it stands on the ribbon itself.
        if (systemButton_->parentWidget() != this)
            systemButton_->setParent(this);
        systemButton_->setFixedSize(OrbDiameter, OrbDiameter);
        systemButton_->move(5, 3);
        systemButton_->raise();
    } else {
        // Undoes the fixed size of the round form; otherwise the flat button would stay 42 by 42.
        systemButton_->setMinimumSize(0, 0);
        systemButton_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // Position 1 lies right after the spacer and before the tabs. Adding it to the layout also
        // makes the tab row its parent.
        if (!inLayout)
            tabLayout_->insertWidget(1, systemButton_, 0, Qt::AlignBottom);
    }
    // Changing a widget's parent hides it, so it is shown again here.
    systemButton_->show();
    repolish(systemButton_);
}

void RibbonBar::relayout() {
    placeSystemButton();
    for (QToolButton* b : std::as_const(tabButtons_))
        b->updateGeometry();
    if (QLayout* l = layout())
        l->invalidate();
    updateGeometry();
    update();
}

void RibbonBar::setOrbSystemButton(bool on) {
    if (orb_ == on)
        return;
    // The round look also depends on the button's own style, so placeSystemButton asks isRound and
    // does not use this flag directly.
    orb_ = on;
    placeSystemButton();
}

void RibbonBar::setOrbColor(const QColor& c) {
    orbColor_ = c;
    systemButton_->update();
}

void RibbonBar::setOrbGlowColor(const QColor& c) {
    orbGlow_ = c;
    systemButton_->update();
}

void RibbonBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The round button overlaps both rows and has to stay above them.
    if (systemButton_->isRound())
        systemButton_->raise();
}

void RibbonBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        relayout();
    QWidget::changeEvent(event);
}

QList<CommandButton*> RibbonBar::buttons(int id) const {
    QList<CommandButton*> out;
    // Discarded buttons have lost their parent and are not found here, even before they are
    // deleted.
    for (CommandButton* b : findChildren<CommandButton*>()) {
        if (b->control() && b->control()->id() == id)
            out.append(b);
    }
    if (popup_) {
        for (CommandButton* b : popup_->findChildren<CommandButton*>()) {
            // The popup is a child of the ribbon, so the first search may already have reached its
            // buttons; the check keeps them from being listed twice.
            if (b->control() && b->control()->id() == id && !out.contains(b))
                out.append(b);
        }
    }
    return out;
}

CommandButton* RibbonBar::button(const Control* control) const {
    QList<CommandButton*> all = findChildren<CommandButton*>();
    if (popup_)
        all += popup_->findChildren<CommandButton*>();
    // Returns the first match. A control shown in several places, such as a group and the tab row,
    // yields one of its buttons; buttons gives all those of an identifier.
    for (CommandButton* b : all) {
        if (b->control() == control)
            return b;
    }
    return nullptr;
}

} // namespace commandbars
