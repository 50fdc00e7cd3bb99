/*
 * Lets the user edit a report template in a dialog: a tree of its parts, one graphics scene per
 * page and a property grid, all showing the working copy def_ and the current selection. An edit
 * goes through change(), which applies a function to a copy of the definition and pushes a command
 * holding the states before and after; the undo stack runs it at once, and restore() installs the
 * state and refreshes tree, scenes and grid. Scene items draw their own copies and refer to
 * objects by page, band and object index, so a mouse drag reaches the definition when the button
 * is released. The flag filling_ is raised while views are filled, so that their signals are not
 * taken for edits. The report gets the definition on saving and on preview, and reject() hands the
 * original back if edits it has seen are discarded.
 */
#include "platform/report/DesignerWindow.h"

#include "platform/forms/Failure.h"
#include "platform/report/Layout.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"

#include <algorithm>
#include <cmath>
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <tuple>

namespace report {

namespace {

// About 3.78 pixels per millimetre, so a band 20 mm high is drawn about 75.6 pixels high.
constexpr double Scale = 96 / 25.4; // design view: pixels per millimetre
constexpr double TitleHeight = 16;  // caption strip above each band, pixels
constexpr double BandGap = 6;       // pixels between a band and the next band's caption
// Side in pixels of the square in a selected object's lower right corner. The mouse tests widen it
// by 2 on each side, so the area that can be grabbed is 11 by 11.
constexpr double HandleSize = 7;

// Roles of the property grid's value cells.
constexpr int EditorRole = Qt::UserRole;
// The strings a cell can choose from; an empty list makes PropertyDelegate use the ordinary line
// editor.
constexpr int ChoicesRole = Qt::UserRole + 1;
// True when the user may also type a text that is not among the choices.
constexpr int FreeChoiceRole = Qt::UserRole + 2;

QString bandCaption(const Band& b) {
    return (b.name.isEmpty() ? QString() : b.name + QStringLiteral(": ")) + bandTypeCaption(b.type);
}

// A style other than dash or dot is drawn solid.
Qt::PenStyle penStyle(LineStyle style) {
    return style == LineStyle::Dash ? Qt::DashLine : style == LineStyle::Dot ? Qt::DotLine : Qt::SolidLine;
}

// While the designer fills its views, the views' signals are not the user's doing.
class Filling {
public:
    // The previous value is kept instead of assuming false, because these guards nest:
    // buildScenes() holds one while placeItems() makes its own. When the inner one ends, the flag
    // goes back to true and stays so until the outer one ends.
    explicit Filling(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Filling() { flag_ = was_; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    bool& flag_;
    bool was_;
};

// Nearest multiple of `step`, which must not be zero as it divides. With a step of 2.5, 7.3 gives
// round(2.92) = 3 steps, that is 7.5.
double roundTo(double v, double step) {
    return std::round(v / step) * step;
}

// The size a new text takes: wide enough for its longest line (as far as `maxWidth`), high enough
// for all its lines, both in half millimetres and never below 40 by 5.
QSizeF textSize(const ViewObject& o, double maxWidth) {
    // One line is expected per paragraph. A width fits when breakText() returns no more lines than
    // that, meaning that no paragraph had to be wrapped.
    const qsizetype paragraphs = o.text.count(QLatin1Char('\n')) + 1;
    const auto fits = [&](double w) {
        return breakText(o.text, o.font, w - 2 * o.padding, true).size() <= paragraphs;
    };
    // A `maxWidth` below 40 wins over the minimum, so near the right edge of a page the text can
    // start out narrower.
    double width = std::min(40.0, maxWidth);
    if (!fits(width)) {
        // Bisects between a width known to be too small and the largest allowed, to within half a
        // millimetre. `high` moves down only to widths that fit; if even `maxWidth` is too narrow
        // it stays there, and the text wraps.
        double low = width, high = maxWidth;
        while (high - low > 0.5) {
            const double mid = (low + high) / 2;
            (fits(mid) ? high : low) = mid;
        }
        width = high;
    }
    // Rounds up to a half millimetre with up to another half to spare: 52.3 becomes ceil(105.6) /
    // 2 = 53, and 40 becomes 40.5. The limit is applied last, so that the spare room cannot push
    // the object past `maxWidth`.
    width = std::min(maxWidth, std::ceil(width * 2 + 1) / 2);
    // The lines are counted again at the final width, since a text cut off at `maxWidth` has more
    // lines than paragraphs and needs the height for them.
    const double lines = breakText(o.text, o.font, width - 2 * o.padding, true).size();
    return {width, std::max(5.0, std::ceil((lines * lineHeightMm(o.font) + 2 * TextGapY) * 2) / 2)};
}

// The cell editor of the property grid: a list for choices (editable when any text will do), a
// line for everything else.
class PropertyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // fillProperties() stores the choices on the cell itself, so the delegate needs no
        // knowledge of the property being edited.
        const QStringList choices = index.data(ChoicesRole).toStringList();
        if (choices.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->setEditable(index.data(FreeChoiceRole).toBool());
        // Without this, a text typed into an editable list and confirmed with Enter would be added
        // to the list as a new entry.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(choices);
        // createEditor() is const, but emitting the delegate's signals needs a non-const object.
        auto* self = const_cast<PropertyDelegate*>(this);
        // Picking an entry writes it and closes the list at once, without waiting for the focus to
        // leave the cell. The signal `activated` comes from the user alone, so filling the list or
        // setting its current entry does not commit anything.
        connect(box, &QComboBox::activated, self, [self, box] {
            emit self->commitData(box);
            emit self->closeEditor(box);
        });
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = qobject_cast<QComboBox*>(editor);
        if (!box) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        const QString value = index.data(Qt::EditRole).toString();
        const int at = box->findText(value);
        // A value outside the list can still be shown when the box is editable, as its free text.
        if (at >= 0)
            box->setCurrentIndex(at);
        else if (box->isEditable())
            box->setEditText(value);
    }
    // Writes the plain text into the cell without checking it. The change raises cellChanged, and
    // the window's handler passes the text to setProperty(), which accepts or refuses it.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor))
            model->setData(index, box->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

// One change of the template, undone and redone as a whole.
class DefinitionChange : public QUndoCommand {
public:
    // Holds two complete states, each with definition, selection and selected objects, so undoing
    // needs no inverse of the edit. QUndoStack::push() calls redo() straight away, which is how an
    // edit takes effect the first time.
    DefinitionChange(DesignerWindow& designer, const QString& text, DesignerWindow::State before,
                     DesignerWindow::State after)
        : QUndoCommand(text), designer_(designer), before_(std::move(before)), after_(std::move(after)) {}
    void undo() override { designer_.restore(before_); }
    void redo() override { designer_.restore(after_); }

private:
    DesignerWindow& designer_;
    DesignerWindow::State before_, after_;
};

// A band on the design view: the page's width, its own height, a caption strip above (a click on
// the strip selects the band), the grid's dots while objects snap to it.
class BandItem : public QGraphicsRectItem {
public:
    // The indices are enough to find the band again: syncScenes() builds new items as soon as the
    // number of pages, bands or objects differs from the definition.
    BandItem(DesignerWindow& designer, int page, int band) : designer_(designer), page_(page), band_(band) {
        setBrush(Qt::white);
        // A pen of width 0 is cosmetic: it stays one pixel wide whatever the view's scale.
        setPen(QPen(QColor(150, 150, 150), 0));
    }
    // Takes the height from the definition and the width from the page, as all bands of a page are
    // equally wide. The final update() matters when just the caption changed, because setting the
    // same rectangle again repaints nothing.
    void sync(const Band& band, double width) {
        caption_ = bandCaption(band);
        setData(0, band.name);
        setData(1, QStringLiteral("bant"));
        prepareGeometryChange();
        setRect(0, 0, width, band.height * Scale);
        update();
    }
    // The caption strip lies at negative y, from -16 to 0. rect() remains the band's body alone,
    // which is what drags are held inside and what the placing tools test for hits.
    QRectF boundingRect() const override { return rect().adjusted(0, -TitleHeight, 0, 0); }
    // The shape inherited from the rectangle item covers the body alone, so without this a press
    // on the caption strip would not reach the band.
    QPainterPath shape() const override {
        QPainterPath path;
        path.addRect(boundingRect());
        return path;
    }
    void paint(QPainter* p, const QStyleOptionGraphicsItem* o, QWidget* w) override {
        QGraphicsRectItem::paint(p, o, w);
        // With a 1 mm grid a step is 3.78 pixels and ceil(8 / 3.78) = 3, so a dot stands every 3
        // mm, about 11.3 pixels apart. With a 5 mm grid, 18.9 pixels, every step gets its dot.
        if (designer_.snapsToGrid()) {
            // A dot every few grid steps, never closer than 8 pixels.
            const double step = designer_.gridStep() * Scale * std::ceil(8 / (designer_.gridStep() * Scale));
            p->setPen(QPen(QColor(190, 190, 200), 1));
            // Starts one step in, which keeps the dots off the band's left and top edges.
            for (double x = step; x < rect().width(); x += step)
                for (double y = step; y < rect().height(); y += step)
                    p->drawPoint(QPointF(x, y));
        }
        const QRectF strip(0, -TitleHeight, rect().width(), TitleHeight);
        // The highlight is worked out from the designer's selection on each paint and not stored
        // here. Code that changes selection_ must therefore repaint the scenes, as select() does.
        const bool selected = designer_.selection_ == DesignerSelection::ofBand(page_, band_);
        p->fillRect(strip, selected ? QColor(170, 195, 235) : QColor(220, 228, 240));
        p->setPen(QColor(60, 60, 90));
        QFont f = p->font();
        f.setPixelSize(11);
        p->setFont(f);
        p->drawText(strip.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, caption_);
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        // A negative y is the caption strip, since the body begins at 0. Other buttons and presses
        // on the body fall through.
        if (e->pos().y() < 0 && e->button() == Qt::LeftButton) {
            designer_.select(DesignerSelection::ofBand(page_, band_));
            e->accept();
            return;
        }
        e->ignore(); // the view's rubber band selects objects
    }

private:
    DesignerWindow& designer_;
    int page_, band_;
    QString caption_;
};

// One object of a band on the design view: moved with the mouse (several when several are
// selected), resized by its corner handle, its text edited by a double click. It draws a copy of
// its object, so that it never reads a definition that changed under it.
class ObjectItem : public QGraphicsRectItem {
public:
    ObjectItem(DesignerWindow& designer, int page, int band, int object, QGraphicsItem* parent)
        : QGraphicsRectItem(parent), designer_(designer), page_(page), band_(band), object_(object) {
        // ItemSendsGeometryChanges is what makes Qt report position changes to itemChange();
        // without it a dragged object would neither snap nor stay inside its band.
        setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
        // Hover events let the cursor change over the resize handle before a button is pressed.
        setAcceptHoverEvents(true);
    }

    // Loads a new copy of the object and takes the resulting place as the baseline that wasMoved()
    // compares with. Calling it again also throws away an uncommitted drag.
    void sync(const ViewObject& def) {
        def_ = def;
        setData(0, def.name);
        // A line drawn backwards has a negative width or height in the definition. The item itself
        // works with positive sizes; paint() and shownRect() look at the definition for the
        // direction.
        const QRectF r = def.rect.normalized();
        // Keeps itemChange() from snapping and clamping a position that comes from the definition,
        // which may well lie off the grid.
        placing_ = true;
        prepareGeometryChange();
        // At least 2 pixels each way, so that a horizontal or vertical line, whose height or width
        // is 0, can still be hit with the mouse.
        setRect(0, 0, std::max(r.width() * Scale, 2.0), std::max(r.height() * Scale, 2.0));
        setPos(r.left() * Scale, r.top() * Scale);
        placing_ = false;
        // Read back from the item instead of calculated from the definition, so the 2 pixel
        // minimum and the conversion to pixels do not count as a move.
        placedPos_ = pos();
        placedSize_ = rect().size();
        update();
    }
    DesignerSelection ref() const { return DesignerSelection::ofObject(page_, band_, object_); }
    const ViewObject& def() const { return def_; }
    // True for a resize as well, where the position stays and the size differs.
    bool wasMoved() const { return pos() != placedPos_ || rect().size() != placedSize_; }
    bool wasResized() const { return rect().size() != placedSize_; }

    // The rectangle the item shows now, in millimetres of its band; a line keeps its direction and
    // a straight line stays straight.
    QRectF shownRect() const {
        // Pixels to millimetres: with the grid on to the nearest step, then to 0.01 to shed
        // rounding noise; with the grid off to 0.1. At 39 pixels, or 10.32 mm, that gives 10 on a
        // 1 mm grid and 10.3 without one.
        auto mm = [this](double px) {
            const double v = px / Scale;
            return designer_.snapsToGrid() ? roundTo(designer_.snapped(v), 0.01) : roundTo(v, 0.1);
        };
        // Starts from the stored rectangle and replaces just what the mouse changed. An object
        // that was merely moved keeps its exact size, say 33.33 mm, instead of having it rounded.
        const QRectF was = def_.rect.normalized();
        QRectF r = was;
        if (pos() != placedPos_)
            r.moveTopLeft(QPointF(mm(pos().x()), mm(pos().y())));
        // The right and bottom edges are what snap, not the width and height, so an object that
        // starts off the grid still ends on it.
        if (wasResized()) {
            r.setRight(mm(pos().x() + rect().width()));
            r.setBottom(mm(pos().y() + rect().height()));
        }
        if (def_.kind == ObjectKind::Line) {
            if (def_.rect.height() == 0)
                r.setHeight(0);
            if (def_.rect.width() == 0)
                r.setWidth(0);
            if (def_.rect.width() < 0)
                r = QRectF(r.right(), r.top(), -r.width(), r.height());
            if (def_.rect.height() < 0)
                r = QRectF(r.left(), r.bottom(), r.width(), -r.height());
        }
        return r;
    }

protected:
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        const ViewObject& o = def_;
        const QRectF r = rect();
        if (o.fill.isValid())
            p->fillRect(r, o.fill);
        switch (o.kind) {
        case ObjectKind::Text: {
            QFont f = makeFont(o.font);
            // Points at 96 dots per inch: 10 points is 13.3, rounded to 13 pixels. Setting pixels
            // ties the text to Scale and not to the screen's own resolution.
            f.setPixelSize(std::max(1, qRound(o.font.size * 96 / 72)));
            p->setFont(f);
            p->setPen(o.color);
            const int align = (o.align == HAlign::Center  ? Qt::AlignHCenter
                               : o.align == HAlign::Right ? Qt::AlignRight
                                                          : Qt::AlignLeft) |
                              (o.valign == VAlign::Center   ? Qt::AlignVCenter
                               : o.valign == VAlign::Bottom ? Qt::AlignBottom
                                                            : Qt::AlignTop);
            // The clip cuts off text that is larger than its object. It has to be undone before
            // the frame and the selection are drawn, or half of a thick frame's width would be cut
            // away too.
            p->save();
            p->setClipRect(r);
            // Padding applies to the left and right sides alone.
            p->drawText(r.adjusted(o.padding * Scale, 0, -o.padding * Scale, 0),
                        align | (o.wordWrap ? Qt::TextWordWrap : 0), o.text);
            p->restore();
            break;
        }
        case ObjectKind::Picture:
            p->setPen(Qt::gray);
            p->drawText(r, Qt::AlignCenter, QStringLiteral("[Resim]"));
            break;
        case ObjectKind::Line: {
            QPen pen(o.frameColor);
            // A thin line is still drawn at least one pixel wide.
            pen.setWidthF(std::max(o.frameWidth * Scale, 1.0));
            pen.setStyle(penStyle(o.lineStyle));
            p->setPen(pen);
            // The sign of the stored width and height tells at which corner the line starts. With
            // both negative it runs from the lower right to the upper left.
            const bool flipX = o.rect.width() < 0, flipY = o.rect.height() < 0;
            // A zero is taken from the definition because rect() is never below 2 pixels, which
            // would make a horizontal line slope.
            const double h = o.rect.height() == 0 ? 0 : r.height(), w = o.rect.width() == 0 ? 0 : r.width();
            p->drawLine(QPointF(flipX ? w : 0, flipY ? h : 0), QPointF(flipX ? 0 : w, flipY ? 0 : h));
            break;
        }
        // Nothing of its own to draw: the fill comes before the switch and the frame after it.
        case ObjectKind::Rect:
            break;
        }
        // `frame` is a set of side flags, so each side is drawn separately. Lines are left out, as
        // their pen already used the frame's colour, width and style.
        if (o.frame && o.kind != ObjectKind::Line) {
            QPen pen(o.frameColor);
            pen.setWidthF(std::max(o.frameWidth * Scale, 1.0));
            pen.setStyle(penStyle(o.lineStyle));
            p->setPen(pen);
            if (o.frame & FrameLeft)
                p->drawLine(r.topLeft(), r.bottomLeft());
            if (o.frame & FrameTop)
                p->drawLine(r.topLeft(), r.topRight());
            if (o.frame & FrameRight)
                p->drawLine(r.topRight(), r.bottomRight());
            if (o.frame & FrameBottom)
                p->drawLine(r.bottomLeft(), r.bottomRight());
        } else if (o.kind != ObjectKind::Line) {
            // An object without a frame gets a faint dotted outline, or an empty one could not be
            // seen on the band.
            p->setPen(QPen(QColor(170, 170, 170), 0, Qt::DotLine));
            p->drawRect(r);
        }
        // The selection is drawn here because the base class's paint(), which would mark it, is
        // not called.
        if (isSelected()) {
            p->setPen(QPen(QColor(0, 90, 200), 0, Qt::DashLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r);
            p->fillRect(handle(), QColor(0, 90, 200));
        }
    }

    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override {
        // A mouse grabber in the scene means the user is dragging. Positions set by code while no
        // mouse button holds an item pass unchanged, as do those set by sync().
        if (change == ItemPositionChange && !placing_ && parentItem() && scene() &&
            scene()->mouseGrabberItem()) {
            // Dragged: onto the grid, and inside the band.
            const QRectF band = static_cast<BandItem*>(parentItem())->rect();
            QPointF p = value.toPointF();
            // Snapping comes first and the limits after it, so at the band's right or bottom edge
            // an object may stand off the grid rather than stick out.
            p = QPointF(designer_.snapped(p.x() / Scale) * Scale, designer_.snapped(p.y() / Scale) * Scale);
            // The inner maximum keeps the upper limit from falling below 0, which std::clamp does
            // not allow. An object wider than its band is held at x 0, and one higher than it at y
            // 0.
            p.setX(std::clamp(p.x(), 0.0, std::max(0.0, band.width() - rect().width())));
            p.setY(std::clamp(p.y(), 0.0, std::max(0.0, band.height() - rect().height())));
            return p;
        }
        // Reports the object that became selected last as the current one. While the designer
        // selects items itself, objectClicked() returns early because of filling_.
        if (change == ItemSelectedHasChanged && value.toBool())
            designer_.objectClicked(page_, band_, object_);
        return QGraphicsRectItem::itemChange(change, value);
    }

    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        // Decided before the base class handles the press, since that may select the object. The
        // first click on a corner therefore selects, and a resize needs a second press.
        resizing_ = isSelected() && handle().adjusted(-2, -2, 2, 2).contains(e->pos());
        QGraphicsRectItem::mousePressEvent(e);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override {
        if (!resizing_) {
            QGraphicsRectItem::mouseMoveEvent(e);
            return;
        }
        // The corner follows the mouse onto the grid, inside the band.
        const QRectF band = static_cast<BandItem*>(parentItem())->rect();
        // The mouse position is relative to the item; adding pos() makes it relative to the band,
        // where the grid begins.
        const double right = designer_.snapped((pos().x() + e->pos().x()) / Scale) * Scale;
        const double bottom = designer_.snapped((pos().y() + e->pos().y()) / Scale) * Scale;
        // From 2 pixels up to what is left of the band to the right of the object. The left edge
        // stays where it is.
        const double w = std::clamp(right - pos().x(), 2.0, std::max(2.0, band.width() - pos().x()));
        const double h = std::clamp(bottom - pos().y(), 2.0, std::max(2.0, band.height() - pos().y()));
        prepareGeometryChange();
        setRect(0, 0, w, h);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override {
        QGraphicsRectItem::mouseReleaseEvent(e);
        resizing_ = false;
        // Called after every release, also a plain click, where commitDrag() finds nothing moved.
        // A move leaves the number and kinds of the objects as they were, so the items are updated
        // in place and this one outlives the call.
        designer_.commitDrag(page_);
    }
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent*) override {
        if (def_.kind == ObjectKind::Text)
            designer_.editObjectText(page_, band_, object_);
    }
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override {
        setCursor(isSelected() && handle().adjusted(-2, -2, 2, 2).contains(e->pos()) ? Qt::SizeFDiagCursor
                                                                                     : Qt::SizeAllCursor);
    }

private:
    // Lies inside the rectangle, so the bounding rectangle needs no enlarging for it.
    QRectF handle() const {
        return QRectF(rect().right() - HandleSize, rect().bottom() - HandleSize, HandleSize, HandleSize);
    }

    DesignerWindow& designer_;
    int page_, band_, object_;
    ViewObject def_;
    bool resizing_ = false;
    // True while sync() moves the item itself.
    bool placing_ = false;
    // Position and size, in pixels, at the last sync().
    QPointF placedPos_;
    QSizeF placedSize_;
};

// --- The window -------------------------------------------------------------------------------------

DesignerWindow::DesignerWindow(Report& report, QWidget* parent, PreviewOpener openPreview)
    : QDialog(parent), report_(report), openPreview_(std::move(openPreview)), def_(report.definition()),
      original_(def_) {
    setObjectName(QStringLiteral("frmTasarim"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // Has to exist before buildToolBars(), which connects the undo and redo actions to it.
    undo_ = new QUndoStack(this);
    connect(undo_, &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBars();
    layout->addWidget(toolBar);
    layout->addWidget(toolBarNesneler);

    auto* splitter = new QSplitter(this);
    treeObjects = new QTreeWidget(splitter);
    treeObjects->setObjectName(QStringLiteral("treeObjects"));
    treeObjects->setHeaderLabel(QStringLiteral("Rapor nesneleri"));
    tabPages = new QTabWidget(splitter);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    gridProperties = new QTableWidget(0, 2, splitter);
    gridProperties->setObjectName(QStringLiteral("gridProperties"));
    gridProperties->setHorizontalHeaderLabels({QStringLiteral("Özellik"), QStringLiteral("Değer")});
    gridProperties->horizontalHeader()->setStretchLastSection(true);
    gridProperties->verticalHeader()->hide();
    // Column 0 holds captions that cannot be edited, so the delegate serves the value column
    // alone.
    gridProperties->setItemDelegateForColumn(1, new PropertyDelegate(gridProperties));
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 700, 320});
    layout->addWidget(splitter, 1);

    // A finished cell edit arrives here. The caption in column 0 identifies the property to
    // setProperty(); text set by fillProperties() is ignored through filling_.
    connect(gridProperties, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (filling_ || column != 1)
            return;
        setProperty(gridProperties->item(row, 0)->text(), gridProperties->item(row, 1)->text());
    });
    connect(gridProperties, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == 1)
            editLongProperty(row);
    });
    // The headings for data and variables carry no selection data and are passed over. For the
    // others the five roles written by buildTree() are put together into a selection again.
    connect(treeObjects, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item || filling_ || item->data(0, Qt::UserRole).isNull())
            return;
        Selection s;
        s.kind = static_cast<Selection::Kind>(item->data(0, Qt::UserRole).toInt());
        s.page = item->data(0, Qt::UserRole + 1).toInt();
        s.band = item->data(0, Qt::UserRole + 2).toInt();
        s.object = item->data(0, Qt::UserRole + 3).toInt();
        s.index = item->data(0, Qt::UserRole + 4).toInt();
        select(s);
    });

    buildTree();
    buildScenes();
    updateTitle();
    resize(1200, 780);
}

DesignerWindow::~DesignerWindow() {
    // The items call back into the window: they go first, unheard.
    filling_ = true; // for good
    // The stack is a child object and is destroyed after this destructor has run. A signal it
    // sends while being emptied would call updateTitle() on members that no longer exist.
    disconnect(undo_, nullptr, this, nullptr);
    // The pointers are dropped before the scenes delete the items they point to.
    items_.clear();
    for (QGraphicsView* v : views_) {
        // Deleting selected items can raise selectionChanged, which would run the window's handler
        // in the middle of the clean-up.
        disconnect(v->scene(), nullptr, this, nullptr);
        v->scene()->clear();
    }
}

void DesignerWindow::buildToolBars() {
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Creates an action with the object name by which it can be looked up later, as setGrid() does
    // with its button.
    auto add = [this](QToolBar* bar, const char* name, const QString& text, QStyle::StandardPixmap icon) {
        QAction* a = bar->addAction(style()->standardIcon(icon), text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    QAction* save = add(toolBar, "btnKaydet", QStringLiteral("Kaydet"), QStyle::SP_DialogSaveButton);
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, &DesignerWindow::save);
    QAction* prev =
        add(toolBar, "btnOnizleme", QStringLiteral("Önizleme"), QStyle::SP_FileDialogContentsView);
    connect(prev, &QAction::triggered, this, &DesignerWindow::preview);
    // A window created without a preview opener has no use for the button; preview() returns at
    // once in that case as well.
    prev->setVisible(openPreview_ != nullptr);
    toolBar->addSeparator();
    // Undo and redo keep their captions; what they take back or do again is their tip.
    QAction* undo = add(toolBar, "btnGeriAl", QStringLiteral("Geri Al"), QStyle::SP_ArrowBack);
    undo->setShortcut(QKeySequence::Undo);
    // The stack starts empty and signals only when canUndo changes, so the first state has to be
    // set by hand. The same goes for redo.
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, undo_, &QUndoStack::undo);
    connect(undo_, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(undo_, &QUndoStack::undoTextChanged, undo,
            [undo](const QString& text) { undo->setToolTip(QStringLiteral("Geri al: ") + text); });
    QAction* redo = add(toolBar, "btnYinele", QStringLiteral("Yinele"), QStyle::SP_ArrowForward);
    // Ctrl+Y is added to whatever the platform uses for redo.
    redo->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo->setEnabled(false);
    connect(redo, &QAction::triggered, undo_, &QUndoStack::redo);
    connect(undo_, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(undo_, &QUndoStack::redoTextChanged, redo,
            [redo](const QString& text) { redo->setToolTip(QStringLiteral("Yinele: ") + text); });
    toolBar->addSeparator();
    QAction* remove = add(toolBar, "btnSil", QStringLiteral("Sil"), QStyle::SP_TrashIcon);
    remove->setShortcut(QKeySequence::Delete);
    connect(remove, &QAction::triggered, this, &DesignerWindow::deleteSelection);

    QAction* bands = add(toolBar, "btnBantEkle", QStringLiteral("Bant Ekle"), QStyle::SP_FileDialogListView);
    auto* bandMenu = new QMenu(this);
    bandMenu->setObjectName(QStringLiteral("mnuBantEkle"));
    for (BandType type :
         {BandType::ReportTitle, BandType::PageHeader, BandType::GroupHeader, BandType::MasterData,
          BandType::DetailData, BandType::GroupFooter, BandType::PageFooter, BandType::Summary}) {
        // `type` is captured by value, as the loop variable is gone by the time the menu is used.
        QAction* a = bandMenu->addAction(bandTypeCaption(type), this, [this, type] { addBand(type); });
        a->setObjectName(QStringLiteral("bant_") + bandTypeName(type));
    }
    bands->setMenu(bandMenu);
    // With a menu alone the button would have to be held down or its arrow hit; this opens the
    // menu on a plain click.
    if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(bands)))
        button->setPopupMode(QToolButton::InstantPopup);
    QAction* variable = add(toolBar, "btnDegiskenEkle", QStringLiteral("Değişken Ekle"), QStyle::SP_FileIcon);
    connect(variable, &QAction::triggered, this, &DesignerWindow::addVariable);
    toolBar->addSeparator();
    QAction* close = add(toolBar, "btnKapat", QStringLiteral("Kapat"), QStyle::SP_DialogCloseButton);
    connect(close, &QAction::triggered, this, &DesignerWindow::reject);

    // The objects a click on a band places, alignment and the grid.
    toolBarNesneler = new QToolBar(this);
    toolBarNesneler->setObjectName(QStringLiteral("toolBarNesneler"));
    toolBarNesneler->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools_ = new QActionGroup(this);
    // At most one tool is checked, and clicking the checked one releases it, which brings the
    // pointer back.
    tools_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const struct {
        Tool tool;
        const char* name;
        const char* text;
        const char* tip;
    } Tools[] = {
        {Tool::Text, "btnMetin", "Metin", "Banda bir metin koyar"},
        {Tool::DataField, "btnVeriAlani", "Veri Alanı", "Banda sorgunun bir alanını koyar"},
        {Tool::Expression, "btnIfade", "İfade", "Banda bir ifadenin değerini koyar"},
        {Tool::Line, "btnCizgi", "Çizgi", "Banda bir çizgi koyar"},
        {Tool::Rect, "btnDikdortgen", "Dikdörtgen", "Banda bir dikdörtgen koyar"},
        {Tool::Picture, "btnResim", "Resim", "Banda bir resim koyar"},
    };
    for (const auto& t : Tools) {
        QAction* a = toolBarNesneler->addAction(QString::fromUtf8(t.text));
        a->setObjectName(QLatin1String(t.name));
        a->setToolTip(QString::fromUtf8(t.tip) + QStringLiteral(": araca, sonra banttaki yere tıklayın"));
        a->setCheckable(true);
        // The tool travels as a number in the action's data; the handler below and setTool() read
        // it from there.
        a->setData(static_cast<int>(t.tool));
        tools_->addAction(a);
    }
    // `triggered` comes from a user's click. The setChecked() calls in setTool() do not raise it,
    // so the two do not call each other in a circle.
    connect(tools_, &QActionGroup::triggered, this, [this](QAction* a) {
        setTool(a->isChecked() ? static_cast<Tool>(a->data().toInt()) : Tool::Pointer);
    });
    toolBarNesneler->addSeparator();

    QAction* alignAction = toolBarNesneler->addAction(QStringLiteral("Hizala"));
    alignAction->setObjectName(QStringLiteral("btnHizala"));
    auto* alignMenu = new QMenu(this);
    alignMenu->setObjectName(QStringLiteral("mnuHizala"));
    const struct {
        Alignment how;
        const char* name;
        const char* text;
    } Alignments[] = {
        {Alignment::Left, "hizalaSol", "Sol kenarları hizala"},
        {Alignment::Right, "hizalaSag", "Sağ kenarları hizala"},
        {Alignment::Top, "hizalaUst", "Üst kenarları hizala"},
        {Alignment::Bottom, "hizalaAlt", "Alt kenarları hizala"},
        {Alignment::HorizontalCenter, "hizalaYatayOrta", "Yatayda ortala"},
        {Alignment::VerticalCenter, "hizalaDikeyOrta", "Dikeyde ortala"},
        {Alignment::SameWidth, "hizalaGenislik", "Aynı genişlik"},
        {Alignment::SameHeight, "hizalaYukseklik", "Aynı yükseklik"},
    };
    for (const auto& al : Alignments) {
        // Copied so that the lambda holds its own value and not a reference into the local table.
        const Alignment how = al.how;
        alignMenu->addAction(QString::fromUtf8(al.text), this, [this, how] { align(how); })
            ->setObjectName(QLatin1String(al.name));
    }
    alignAction->setMenu(alignMenu);
    if (auto* button = qobject_cast<QToolButton*>(toolBarNesneler->widgetForAction(alignAction)))
        button->setPopupMode(QToolButton::InstantPopup);
    toolBarNesneler->addSeparator();

    QAction* snap = toolBarNesneler->addAction(QStringLiteral("Izgaraya Yapış"));
    snap->setObjectName(QStringLiteral("btnIzgara"));
    snap->setCheckable(true);
    // State and step are set before the connections are made, so building the bar does not call
    // setGrid().
    snap->setChecked(snap_);
    cmbIzgara = new QComboBox(toolBarNesneler);
    cmbIzgara->setObjectName(QStringLiteral("cmbIzgara"));
    cmbIzgara->setToolTip(QStringLiteral("Izgara aralığı"));
    for (double step : {0.5, 1.0, 2.0, 2.5, 5.0})
        cmbIzgara->addItem(lengthText(step) + QStringLiteral(" mm"), step);
    cmbIzgara->setCurrentIndex(cmbIzgara->findData(gridStep_));
    toolBarNesneler->addWidget(cmbIzgara);
    // The check box keeps the step and the list below keeps the on/off state; each hands the
    // other's current value to setGrid().
    connect(snap, &QAction::toggled, this, [this](bool on) { setGrid(on, gridStep_); });
    connect(cmbIzgara, &QComboBox::activated, this,
            [this](int index) { setGrid(snap_, cmbIzgara->itemData(index).toDouble()); });
}

// Null for a page that does not exist, as QList::value() returns the default for an index out of
// range.
QGraphicsView* DesignerWindow::view(int page) const {
    return views_.value(page);
}

// Follows the stack's clean mark. Undoing back to the state last saved therefore counts as
// unmodified again, and the star leaves the title.
bool DesignerWindow::isModified() const {
    return !undo_->isClean();
}

void DesignerWindow::updateTitle() {
    setWindowTitle(QStringLiteral("Rapor Tasarımcısı - ") +
                   (report_.fileName().isEmpty() ? QStringLiteral("Yeni rapor") : report_.fileName()) +
                   (isModified() ? QStringLiteral("*") : QString()));
}

// The page new bands go to: that of a selected page, band or object if it exists, else the page of
// the open tab. Without pages the result is -1, which callers must check for.
int DesignerWindow::currentPage() const {
    if ((selection_.kind == Selection::Band || selection_.kind == Selection::Object ||
         selection_.kind == Selection::Page) &&
        selection_.page >= 0 && selection_.page < def_.pages.size())
        return selection_.page;
    return def_.pages.isEmpty() ? -1 : std::clamp(tabPages->currentIndex(), 0, int(def_.pages.size()) - 1);
}

// --- Tree and property grid ----------------------------------------------------------------------

void DesignerWindow::buildTree() {
    // Clearing and refilling the tree changes its current item, which would otherwise be taken for
    // a click and call select().
    const Filling filling(filling_);
    treeObjects->clear();
    auto add = [](QTreeWidgetItem* parent, const QString& text, Selection s) {
        auto* item = new QTreeWidgetItem(parent, {text});
        // Kind, page, band, object and index go into five roles from UserRole on. The handler in
        // the constructor and selectTreeItem() read them in the same order, so the three places
        // must change together.
        item->setData(0, Qt::UserRole, static_cast<int>(s.kind));
        item->setData(0, Qt::UserRole + 1, s.page);
        item->setData(0, Qt::UserRole + 2, s.band);
        item->setData(0, Qt::UserRole + 3, s.object);
        item->setData(0, Qt::UserRole + 4, s.index);
        return item;
    };
    treeObjects->addTopLevelItem(
        add(nullptr, def_.title.isEmpty() ? QStringLiteral("Rapor") : QStringLiteral("Rapor: ") + def_.title,
            {Selection::Report}));
    // A plain heading: it gets no selection data, so clicking it selects nothing.
    auto* data = new QTreeWidgetItem(treeObjects, {QStringLiteral("Veri")});
    for (int i = 0; i < def_.databases.size(); ++i)
        add(data, def_.databases[i].name, {Selection::Database, -1, -1, -1, i});
    for (int i = 0; i < def_.queries.size(); ++i)
        add(data, def_.queries[i].name, {Selection::Query, -1, -1, -1, i});
    auto* vars = new QTreeWidgetItem(treeObjects, {QStringLiteral("Değişkenler")});
    for (int i = 0; i < def_.variables.size(); ++i)
        add(vars, def_.variables[i].name, {Selection::Variable, -1, -1, -1, i});
    for (int p = 0; p < def_.pages.size(); ++p) {
        const PageDef& page = def_.pages[p];
        auto* pageItem = add(nullptr, page.name.isEmpty() ? QStringLiteral("Sayfa %1").arg(p + 1) : page.name,
                             {Selection::Page, p, -1, -1, -1});
        treeObjects->addTopLevelItem(pageItem);
        for (int b = 0; b < page.bands.size(); ++b) {
            auto* bandItem = add(pageItem, bandCaption(page.bands[b]), Selection::ofBand(p, b));
            for (int o = 0; o < page.bands[b].objects.size(); ++o) {
                const ViewObject& obj = page.bands[b].objects[o];
                add(bandItem, obj.name.isEmpty() ? QStringLiteral("(adsız)") : obj.name,
                    Selection::ofObject(p, b, o));
            }
        }
    }
    treeObjects->expandAll();
    selectTreeItem();
}

// The tree follows the selection.
void DesignerWindow::selectTreeItem() {
    // Making the item current raises the signal that calls select(), which in turn calls this; the
    // flag breaks the circle.
    const Filling filling(filling_);
    for (QTreeWidgetItemIterator it(treeObjects); *it; ++it) {
        const QTreeWidgetItem* item = *it;
        // The first check is needed because a missing value reads as 0 and a heading could then
        // match. If no item matches, the current one stays as it is.
        if (!item->data(0, Qt::UserRole).isNull() &&
            item->data(0, Qt::UserRole).toInt() == static_cast<int>(selection_.kind) &&
            item->data(0, Qt::UserRole + 1).toInt() == selection_.page &&
            item->data(0, Qt::UserRole + 2).toInt() == selection_.band &&
            item->data(0, Qt::UserRole + 3).toInt() == selection_.object &&
            item->data(0, Qt::UserRole + 4).toInt() == selection_.index) {
            if (treeObjects->currentItem() != item)
                treeObjects->setCurrentItem(*it);
            break;
        }
    }
}

QList<QPair<QString, QString>> DesignerWindow::properties() const {
    QList<QPair<QString, QString>> rows;
    for (const PropertyRow& r : propertyRows(def_, selection_))
        rows << qMakePair(r.caption, r.value);
    return rows;
}

void DesignerWindow::fillProperties() {
    const Filling filling(filling_);
    const QList<PropertyRow> rows = propertyRows(def_, selection_);
    // The cells are kept while the captions are the same, and just their contents change. After an
    // edit this runs inside the cell's own change signal, by way of setProperty(), change() and
    // restore(), so the cells are replaced only when the rows differ.
    bool same = gridProperties->rowCount() == rows.size();
    for (int i = 0; same && i < rows.size(); ++i)
        same = gridProperties->item(i, 0)->text() == rows[i].caption;
    if (!same) {
        gridProperties->setRowCount(static_cast<int>(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            auto* caption = new QTableWidgetItem(rows[i].caption);
            // Enabled alone, so a caption can neither be selected nor edited.
            caption->setFlags(Qt::ItemIsEnabled);
            gridProperties->setItem(i, 0, caption);
            gridProperties->setItem(i, 1, new QTableWidgetItem);
        }
    }
    for (int i = 0; i < rows.size(); ++i) {
        const PropertyRow& r = rows[i];
        QTableWidgetItem* value = gridProperties->item(i, 1);
        // Raises cellChanged for each row; filling_ keeps these from being read as edits.
        value->setText(r.value);
        value->setData(EditorRole, static_cast<int>(r.editor));
        value->setData(ChoicesRole, r.choices);
        value->setData(FreeChoiceRole, r.freeChoice);
        // Text of several lines is edited in a window of its own (a double click).
        const bool inLine = r.editor != PropertyEditor::ReadOnly &&
                            !(r.editor == PropertyEditor::LongText && r.value.contains(QLatin1Char('\n')));
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                        (inLine ? Qt::ItemIsEditable : Qt::NoItemFlags));
        value->setToolTip(r.editor == PropertyEditor::LongText ? QStringLiteral("Çift tıklayarak düzenleyin")
                                                               : QString());
    }
}

void DesignerWindow::editLongProperty(int row) {
    QTableWidgetItem* value = gridProperties->item(row, 1);
    // Serves long text that holds line breaks. A long text of one line is editable in its cell,
    // where the double click already opens an editor, so it is left alone here.
    if (!value || value->data(EditorRole).toInt() != static_cast<int>(PropertyEditor::LongText) ||
        (value->flags() & Qt::ItemIsEditable))
        return;
    const QString caption = gridProperties->item(row, 0)->text();
    QString text = value->text();
    if (askText(caption, caption + QLatin1Char(':'), &text, true))
        setProperty(caption, text);
}

bool DesignerWindow::setProperty(const QString& caption, const QString& value) {
    // The value is tried on a copy, so a refused one leaves the definition as it was.
    ReportDefinition next = def_;
    switch (setPropertyValue(next, selection_, caption, value)) {
    case PropertyResult::Set:
        // The copy already holds the new value, so the edit merely puts it in place. If the value
        // equals the old one, change() records no undo step, yet the result is still true.
        change(
            caption, [&next](ReportDefinition& d) { d = next; }, selection_, selectedObjects_);
        return true;
    case PropertyResult::Refused:
        message(forms::failureMessage(
            QStringLiteral("\"%1\" özelliği \"%2\" olamaz; değiştirilmedi.").arg(caption, value), {},
            QStringLiteral("Özelliğe, aldığı biçimde bir değer girin.")));
        // The cell still shows the refused text; refilling puts the value in force back.
        fillProperties();
        return false;
    // The selection has no property of this caption: nothing changes and no message appears.
    case PropertyResult::Unknown:
        break;
    }
    return false;
}

// --- Design view ------------------------------------------------------------------------------------

void DesignerWindow::buildScenes() {
    // Clearing scenes and selecting items raise selectionChanged, which must not overwrite
    // selectedObjects_ here.
    const Filling filling(filling_);
    // Views are kept from one rebuild to the next and are added or removed at the end. Thus the
    // page number captured in each scene's handler stays right.
    while (views_.size() < def_.pages.size()) {
        const int p = static_cast<int>(views_.size());
        auto* scene = new QGraphicsScene(this);
        scene->setBackgroundBrush(QColor(200, 200, 200));
        connect(scene, &QGraphicsScene::selectionChanged, this, [this, p] { sceneSelectionChanged(p); });
        auto* view = new QGraphicsView(scene);
        view->setObjectName(QStringLiteral("viewPage%1").arg(p + 1));
        view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        view->setRenderHint(QPainter::Antialiasing);
        view->setDragMode(QGraphicsView::RubberBandDrag);
        // Both are watched because key presses arrive at the view and mouse presses at its
        // viewport.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        views_.append(view);
        tabPages->addTab(view, QString());
    }
    while (views_.size() > def_.pages.size()) {
        QGraphicsView* view = views_.takeLast();
        // removeTab() takes the page out of the tabs but does not delete it, so the view is
        // deleted below, before the scene it shows.
        tabPages->removeTab(tabPages->indexOf(view));
        QGraphicsScene* scene = view->scene();
        delete view;
        delete scene;
    }
    // Replaces the old lists before the scenes are cleared, so items_ does not point to deleted
    // items.
    items_ = QList<PageItems>(def_.pages.size());
    for (int p = 0; p < def_.pages.size(); ++p) {
        const PageDef& page = def_.pages[p];
        tabPages->setTabText(p, page.name.isEmpty() ? QStringLiteral("Sayfa %1").arg(p + 1) : page.name);
        QGraphicsScene* scene = views_[p]->scene();
        scene->clear();
        for (int b = 0; b < page.bands.size(); ++b) {
            auto* band = new BandItem(*this, p, b);
            scene->addItem(band);
            items_[p].bands.append(band);
            items_[p].objects.append(QList<ObjectItem*>());
            for (int o = 0; o < page.bands[b].objects.size(); ++o) {
                // As a child of the band item it joins the scene with it, is placed relative to
                // the band and is deleted together with it.
                auto* item = new ObjectItem(*this, p, b, o, band);
                item->sync(page.bands[b].objects[o]);
                items_[p].objects[b].append(item);
            }
        }
    }
    placeItems();
}

// Brings the items up to the definition: in place while pages, bands and objects are the same in
// number and kind (moves, sizes, attributes), anew otherwise.
void DesignerWindow::syncScenes() {
    // A moved object or a new text keeps the items. An added object, or a text in the place where
    // a line stood, does not match and leads to buildScenes().
    bool same = items_.size() == def_.pages.size();
    for (int p = 0; same && p < def_.pages.size(); ++p) {
        const QList<Band>& bands = def_.pages[p].bands;
        same = items_[p].bands.size() == bands.size();
        for (int b = 0; same && b < bands.size(); ++b) {
            same = items_[p].objects[b].size() == bands[b].objects.size();
            for (int o = 0; same && o < bands[b].objects.size(); ++o)
                same = items_[p].objects[b][o]->def().kind == bands[b].objects[o].kind;
        }
    }
    if (same)
        placeItems();
    else
        buildScenes();
}

// Needs items_ to match the definition in pages, bands and objects, as the indices are used
// without a test; syncScenes() and buildScenes() see to that.
void DesignerWindow::placeItems() {
    const Filling filling(filling_);
    for (int p = 0; p < def_.pages.size(); ++p) {
        const PageDef& page = def_.pages[p];
        const double width = page.printableRect().width() * Scale;
        for (int b = 0; b < page.bands.size(); ++b) {
            items_[p].bands[b]->sync(page.bands[b], width);
            for (int o = 0; o < page.bands[b].objects.size(); ++o) {
                ObjectItem* item = items_[p].objects[b][o];
                item->sync(page.bands[b].objects[o]);
                // The items take their selection from selectedObjects_. filling_ matters here:
                // otherwise sceneSelectionChanged() would rewrite that list while it is being
                // read.
                item->setSelected(selectedObjects_.contains(item->ref()));
            }
        }
        layoutScene(p);
    }
}

// Stacks the bands downwards, leaving room for each caption. The first band's body starts at 16;
// if it is 75.6 pixels high, the next starts at 16 + 75.6 + 16 + 6 = 113.6.
void DesignerWindow::layoutScene(int p) {
    double y = TitleHeight, width = 0;
    for (BandItem* band : items_[p].bands) {
        band->setPos(0, y);
        y += band->rect().height() + TitleHeight + BandGap;
        width = std::max(width, band->rect().width());
    }
    // 10 pixels of margin on the left, the right and the bottom; the first caption starts at the
    // very top.
    views_[p]->scene()->setSceneRect(-10, 0, width + 20, y + 10);
    views_[p]->scene()->update();
}

void DesignerWindow::select(const Selection& s) {
    // Set first, since the band captions, the tree and the grid all read it further down. `s` must
    // not refer to an element of selectedObjects_, which is emptied before `s` is read again.
    selection_ = s;
    const Filling filling(filling_);
    selectedObjects_.clear();
    for (QGraphicsView* v : views_)
        v->scene()->clearSelection();
    // Selects the one object if it exists and brings it into view; a selection of several is
    // replaced by it.
    if (const ViewObject* o = selectedObject(def_, s); o && s.page < items_.size()) {
        tabPages->setCurrentIndex(s.page);
        ObjectItem* item = items_[s.page].objects.value(s.band).value(s.object);
        if (item) {
            item->setSelected(true);
            views_[s.page]->ensureVisible(item);
        }
        selectedObjects_ << s;
    } else if ((s.kind == Selection::Band || s.kind == Selection::Page) && s.page >= 0 &&
               s.page < views_.size()) {
        tabPages->setCurrentIndex(s.page);
    }
    // Every page is repainted, as the band that loses its highlight may be on another one.
    for (QGraphicsView* v : views_)
        v->scene()->update();
    selectTreeItem();
    fillProperties();
}

// Changes the current object, whose properties are shown. Which objects are selected together is
// recorded by sceneSelectionChanged(), so with several selected the grid shows the last one
// clicked.
void DesignerWindow::objectClicked(int page, int band, int object) {
    if (filling_)
        return;
    selection_ = Selection::ofObject(page, band, object);
    selectTreeItem();
    fillProperties();
}

void DesignerWindow::sceneSelectionChanged(int page) {
    if (filling_ || page >= items_.size())
        return;
    // Collected anew from the page whose scene changed, so the list holds objects of that page
    // alone.
    selectedObjects_.clear();
    for (const auto& band : items_[page].objects)
        for (ObjectItem* item : band)
            if (item->isSelected())
                selectedObjects_ << item->ref();
    // The current object has to be among the selected ones. If it was dropped, the first of those
    // left takes its place, or nothing at all; a selected band or page is not touched.
    if (selection_.kind == Selection::Object && !selectedObjects_.contains(selection_)) {
        selection_ = selectedObjects_.isEmpty() ? Selection{} : selectedObjects_.first();
        fillProperties();
    }
    for (QGraphicsView* v : views_)
        v->scene()->update();
}

void DesignerWindow::commitDrag(int page) {
    QList<QPair<Selection, QRectF>> moved;
    bool resized = false;
    // A page without items yields an empty list here, and nothing happens.
    for (const auto& band : items_.value(page).objects)
        for (ObjectItem* item : band)
            if (item->wasMoved()) {
                moved.append({item->ref(), item->shownRect()});
                resized = resized || item->wasResized();
            }
    if (moved.isEmpty())
        return;
    // However many objects were dragged, they make one undo step. If rounding brings each
    // rectangle back to its old value, change() finds no difference and puts the items back in
    // place.
    change(
        resized ? QStringLiteral("Boyutlandır") : QStringLiteral("Taşı"),
        [&moved](ReportDefinition& d) {
            for (const auto& [ref, rect] : moved)
                d.pages[ref.page].bands[ref.band].objects[ref.object].rect = rect;
        },
        selection_, selectedObjects_);
}

// The indices must exist; they are used without a test.
void DesignerWindow::setObjectRect(int page, int band, int object, const QRectF& rect) {
    change(
        QStringLiteral("Taşı"),
        [&](ReportDefinition& d) { d.pages[page].bands[band].objects[object].rect = rect; }, selection_,
        selectedObjects_);
}

void DesignerWindow::setGrid(bool snap, double stepMm) {
    snap_ = snap;
    // The step is a divisor in roundTo() and in the drawing of the dots, so zero or less is
    // replaced by 1 mm.
    gridStep_ = stepMm > 0 ? stepMm : 1;
    // Checking the button calls this method again through its `toggled` signal. The new step is
    // already stored by then, and the comparison ends the second call's turn.
    if (auto* a = findChild<QAction*>(QStringLiteral("btnIzgara")); a && a->isChecked() != snap)
        a->setChecked(snap);
    // A step missing from the list is used all the same; the list then keeps showing its former
    // entry.
    if (cmbIzgara && cmbIzgara->findData(gridStep_) >= 0)
        cmbIzgara->setCurrentIndex(cmbIzgara->findData(gridStep_));
    for (QGraphicsView* v : views_)
        v->scene()->update();
}

// Millimetres in and out. With the grid off the value passes unrounded.
double DesignerWindow::snapped(double mm) const {
    return snap_ ? roundTo(mm, gridStep_) : mm;
}

// Keeps the buttons, the cursor and the drag mode in step with tool_. Rubber band selection is
// switched off while a tool is active, as a press then places an object.
void DesignerWindow::setTool(Tool tool) {
    tool_ = tool;
    for (QAction* a : tools_->actions())
        a->setChecked(tool != Tool::Pointer && static_cast<Tool>(a->data().toInt()) == tool);
    for (QGraphicsView* v : views_) {
        v->viewport()->setCursor(tool == Tool::Pointer ? Qt::ArrowCursor : Qt::CrossCursor);
        v->setDragMode(tool == Tool::Pointer ? QGraphicsView::RubberBandDrag : QGraphicsView::NoDrag);
    }
}

bool DesignerWindow::eventFilter(QObject* watched, QEvent* e) {
    int page = -1;
    for (int p = 0; p < views_.size(); ++p)
        if (watched == views_[p] || watched == views_[p]->viewport())
            page = p;
    if (page < 0)
        return QDialog::eventFilter(watched, e);
    QGraphicsView* v = views_[page];
    if (e->type() == QEvent::MouseButtonPress && watched == v->viewport() && tool_ != Tool::Pointer) {
        const auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton)
            return false;
        // The tool places its object where the band was clicked.
        const QPointF at = v->mapToScene(me->position().toPoint());
        // Remembered because setTool() below resets tool_ before the object is added.
        const Tool tool = tool_;
        for (int b = 0; b < items_[page].bands.size(); ++b) {
            const QPointF local = items_[page].bands[b]->mapFromScene(at);
            // rect() leaves out the caption strip, so a click on it or between the bands places
            // nothing.
            if (items_[page].bands[b]->rect().contains(local)) {
                // Back to the pointer before addObject(), which may open a dialog: each choice of
                // a tool serves for one object, even if the dialog is cancelled.
                setTool(Tool::Pointer);
                addObject(tool, page, b, QPointF(snapped(local.x() / Scale), snapped(local.y() / Scale)));
                return true;
            }
        }
        // A click that met no band is swallowed and the tool stays active for another try.
        return true;
    }
    if (e->type() == QEvent::KeyPress && watched == v && !selectedObjects_.isEmpty()) {
        // The arrow keys move the selected objects a grid step (with Ctrl a tenth of a millimetre).
        const auto* ke = static_cast<QKeyEvent*>(e);
        // Ctrl gives 0.1 mm, else the grid step applies, or 1 mm with the grid off. Returning true
        // below keeps the view from scrolling with the same key.
        const double step = (ke->modifiers() & Qt::ControlModifier) ? 0.1 : snap_ ? gridStep_ : 1;
        switch (ke->key()) {
        case Qt::Key_Left:
            moveSelection(-step, 0);
            return true;
        case Qt::Key_Right:
            moveSelection(step, 0);
            return true;
        case Qt::Key_Up:
            moveSelection(0, -step);
            return true;
        case Qt::Key_Down:
            moveSelection(0, step);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// --- Changes ---------------------------------------------------------------------------------------

void DesignerWindow::change(const QString& text, const std::function<void(ReportDefinition&)>& edit,
                            const Selection& selection, const QList<Selection>& selected) {
    // `edit` works on a copy, so the definition stays whole for the state before and for the
    // comparison.
    ReportDefinition next = def_;
    edit(next);
    if (next == def_) {
        syncScenes(); // a drag that came to nothing goes back
        return;
    }
    // push() runs the command at once, so restore() has already replaced def_ when this returns.
    // References and pointers into def_ taken before the call must not be used after it.
    undo_->push(
        new DefinitionChange(*this, text, {def_, selection_, selectedObjects_}, {next, selection, selected}));
}

void DesignerWindow::restore(const State& s) {
    def_ = s.definition;
    selectedObjects_.clear();
    // Objects that do not exist in this definition are left out, so the list holds valid indices
    // for the code that uses them without a test.
    for (const Selection& o : s.selectedObjects)
        if (selectedObject(def_, o))
            selectedObjects_ << o;
    // A selection without any property rows has nothing behind it in this definition and becomes
    // none.
    selection_ = propertyRows(def_, s.selection).isEmpty() && s.selection.kind != Selection::None
                     ? Selection{}
                     : s.selection;
    // Comes after the selection is settled: the scenes take the selected objects from it, and the
    // tree and the grid show the current one.
    syncScenes();
    buildTree();
    fillProperties();
    updateTitle();
}

// Names are compared in upper case and across all kinds of parts, so a band and an object cannot
// get the same one. With METIN1 and Metin2 in use, "Metin" gives Metin3.
QString DesignerWindow::uniqueName(const QString& prefix) const {
    QSet<QString> taken;
    for (const DatabaseDef& d : def_.databases)
        taken << d.name.toUpper();
    for (const QueryDef& q : def_.queries)
        taken << q.name.toUpper();
    for (const PageDef& p : def_.pages) {
        taken << p.name.toUpper();
        for (const Band& b : p.bands) {
            taken << b.name.toUpper();
            for (const ViewObject& o : b.objects)
                taken << o.name.toUpper();
        }
    }
    for (const VariableDef& v : def_.variables)
        taken << v.name.toUpper();
    for (int n = 1;; ++n)
        if (!taken.contains((prefix + QString::number(n)).toUpper()))
            return prefix + QString::number(n);
}

bool DesignerWindow::askText(const QString& title, const QString& label, QString* text, bool multiLine,
                             const QStringList& choices) {
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmMetinGir"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setOkButtonText(QStringLiteral("Tamam"));
    dialog.setCancelButtonText(QStringLiteral("İptal"));
    // Choices take precedence over `multiLine`. The list stays editable, so the user may also type
    // something that is not in it.
    if (!choices.isEmpty()) {
        dialog.setComboBoxItems(choices);
        dialog.setComboBoxEditable(true);
    } else if (multiLine) {
        dialog.setOption(QInputDialog::UsePlainTextEditForTextInput);
    }
    // The initial text is set once the kind of input is settled. On cancel `*text` keeps what the
    // caller put there.
    dialog.setTextValue(*text);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *text = dialog.textValue();
    return true;
}

bool DesignerWindow::addObject(Tool tool, int page, int band, QPointF at) {
    // Covers a page or band that no longer exists; false means that nothing was added, as does a
    // cancelled or empty input below.
    if (page < 0 || page >= def_.pages.size() || band < 0 || band >= def_.pages[page].bands.size())
        return false;
    // Refers into def_ and is valid until change() runs at the end.
    const Band& target = def_.pages[page].bands[band];
    ViewObject o;
    QString prefix;
    QSizeF size(40, 5);
    switch (tool) {
    case Tool::Pointer:
        return false;
    case Tool::Text:
        prefix = QStringLiteral("Metin");
        if (!askText(QStringLiteral("Metin"), QStringLiteral("Nesnenin metni:"), &o.text, true) ||
            o.text.isEmpty())
            return false;
        break;
    case Tool::DataField: {
        prefix = QStringLiteral("Alan");
        // The fields of the band's query first, then those of the others.
        QStringList fields;
        QList<QueryDef> queries = def_.queries;
        // Stable, so within both groups the queries keep the order they have in the template.
        std::stable_partition(queries.begin(), queries.end(),
                              [&](const QueryDef& q) { return sameName(q.name, target.dataset); });
        for (const QueryDef& q : queries)
            for (const QString& f : report_.fieldNames(q.name))
                fields << q.name + QStringLiteral(".\"") + f + QLatin1Char('"');
        QString field;
        // A list with one empty entry stands in when no fields are known: askText() then still
        // shows a box into which the name can be typed.
        if (!askText(QStringLiteral("Veri Alanı"), QStringLiteral("Alan:"), &field, false,
                     fields.isEmpty() ? QStringList{QString()} : fields) ||
            field.trimmed().isEmpty())
            return false;
        // Brackets around the field make the text an expression to be evaluated, in the same form
        // as the expression tool's.
        o.text = QLatin1Char('[') + field.trimmed() + QLatin1Char(']');
        break;
    }
    case Tool::Expression: {
        prefix = QStringLiteral("Ifade");
        QString expression;
        if (!askText(QStringLiteral("İfade"), QStringLiteral("İfade:"), &expression, false) ||
            expression.trimmed().isEmpty())
            return false;
        o.text = QLatin1Char('[') + expression.trimmed() + QLatin1Char(']');
        break;
    }
    case Tool::Line:
        prefix = QStringLiteral("Cizgi");
        o.kind = ObjectKind::Line;
        // Height 0 makes a horizontal line, which the item keeps straight when it is resized.
        size = QSizeF(40, 0);
        break;
    case Tool::Rect:
        prefix = QStringLiteral("Dikdortgen");
        o.kind = ObjectKind::Rect;
        o.frame = FrameAll;
        size = QSizeF(40, 10);
        break;
    case Tool::Picture:
        prefix = QStringLiteral("Resim");
        o.kind = ObjectKind::Picture;
        size = QSizeF(30, 20);
        break;
    }
    o.name = uniqueName(prefix);
    const double width = def_.pages[page].printableRect().width();
    // The text may use the room to the right of the click, but at least 10 mm. Clicked at 150 on a
    // width of 190, it gets up to 40 mm.
    if (tool == Tool::Text)
        size = textSize(o, std::max(10.0, width - at.x()));
    // Inside the band, as far as it goes.
    size.setWidth(std::min(size.width(), width));
    // Shifts the object left or up until it fits: one 40 mm wide, placed at 170 in a width of 190,
    // goes to 150. One higher than its band starts at the top.
    at.setX(std::clamp(at.x(), 0.0, std::max(0.0, width - size.width())));
    at.setY(std::clamp(at.y(), 0.0, std::max(0.0, target.height - size.height())));
    o.rect = QRectF(at, size);
    // Appending gives the object the index equal to the present count, so the selection can be
    // named before the object exists.
    const Selection added = Selection::ofObject(page, band, static_cast<int>(target.objects.size()));
    change(QStringLiteral("Ekle: %1").arg(o.name),
           [&](ReportDefinition& d) { d.pages[page].bands[band].objects.append(o); }, added, {added});
    return true;
}

void DesignerWindow::addBand(BandType type) {
    const int page = currentPage();
    if (page < 0)
        return;
    const QList<Band>& bands = def_.pages[page].bands;
    // Bands stand in the order of their types; a new group footer is the innermost one.
    const auto rank = [](BandType t) {
        return static_cast<int>(t);
    };
    // Ends up just behind the last band whose rank is not above the new one's. With ranks 1, 3 and
    // 6 present, a band of rank 4 goes to index 2. A group footer is compared as a detail band,
    // which puts it ahead of the footers already there.
    qsizetype at = 0;
    for (qsizetype i = 0; i < bands.size(); ++i)
        if (rank(bands[i].type) <= rank(type == BandType::GroupFooter ? BandType::DetailData : type))
            at = i + 1;
    Band b;
    b.type = type;
    QString prefix = bandTypeName(type);
    prefix[0] = prefix[0].toUpper();
    b.name = uniqueName(prefix);
    // A data band prints the first query (a detail band the first detail query).
    if ((type == BandType::MasterData || type == BandType::DetailData) && !def_.queries.isEmpty()) {
        // The first query is the fallback; a detail band changes it for the first query that has a
        // master, if there is one.
        b.dataset = def_.queries.first().name;
        for (const QueryDef& q : def_.queries)
            if (type == BandType::DetailData && !q.master.isEmpty()) {
                b.dataset = q.name;
                break;
            }
    }
    const Selection added = Selection::ofBand(page, static_cast<int>(at));
    change(QStringLiteral("Bant ekle: %1").arg(b.name),
           [&](ReportDefinition& d) { d.pages[page].bands.insert(at, b); }, added, {});
}

void DesignerWindow::addVariable() {
    VariableDef v{uniqueName(QStringLiteral("Degisken")), QStringLiteral("''")};
    // The variable is appended, so its index is the present count.
    const Selection added{Selection::Variable, -1, -1, -1, static_cast<int>(def_.variables.size())};
    change(QStringLiteral("Değişken ekle: %1").arg(v.name),
           [&](ReportDefinition& d) { d.variables.append(v); }, added, {});
}

void DesignerWindow::deleteSelection() {
    // Selected objects go first; the current selection is looked at when there are none.
    if (!selectedObjects_.isEmpty()) {
        // Copied because restore() rewrites selectedObjects_ while the change is carried out.
        QList<Selection> doomed = selectedObjects_;
        // From the last, so that the indices of the others stay.
        std::sort(doomed.begin(), doomed.end(), [](const Selection& a, const Selection& b) {
            return std::tie(a.page, a.band, a.object) > std::tie(b.page, b.band, b.object);
        });
        const Selection band = Selection::ofBand(doomed.last().page, doomed.last().band);
        change(doomed.size() == 1 ? QStringLiteral("Nesneyi sil") : QStringLiteral("Nesneleri sil"),
               [&](ReportDefinition& d) {
                   for (const Selection& s : doomed)
                       d.pages[s.page].bands[s.band].objects.removeAt(s.object);
               },
               band, {});
        return;
    }
    const Selection s = selection_;
    // Besides objects, bands and variables can be deleted; with a page, query or database selected
    // nothing happens. After a band its page is selected, after a variable nothing.
    if (s.kind == Selection::Band && selectedBand(def_, s)) {
        change(QStringLiteral("Bandı sil"),
               [&](ReportDefinition& d) { d.pages[s.page].bands.removeAt(s.band); },
               {Selection::Page, s.page, -1, -1, -1}, {});
    } else if (s.kind == Selection::Variable && s.index >= 0 && s.index < def_.variables.size()) {
        change(QStringLiteral("Değişkeni sil"), [&](ReportDefinition& d) { d.variables.removeAt(s.index); },
               {}, {});
    }
}

void DesignerWindow::moveSelection(double dx, double dy) {
    if (selectedObjects_.isEmpty())
        return;
    const QList<Selection> moved = selectedObjects_;
    change(
        QStringLiteral("Taşı"),
        [&](ReportDefinition& d) {
            for (const Selection& s : moved) {
                QRectF& r = d.pages[s.page].bands[s.band].objects[s.object].rect;
                r.translate(dx, dy);
                // Rounding to 0.01 keeps small errors from adding up over many steps of 0.1. Width
                // and height are carried over with their sign, so a backward line keeps its
                // direction.
                r = QRectF(roundTo(r.x(), 0.01), roundTo(r.y(), 0.01), r.width(), r.height());
            }
        },
        selection_, selectedObjects_);
}

void DesignerWindow::align(Alignment how) {
    if (selectedObjects_.size() < 2)
        return;
    const QList<Selection> objects = selectedObjects_;
    // Sizes follow the current object; edges and centres the outermost of all.
    const ViewObject* current = selectedObject(def_, selection_);
    // If the current selection is not an object, the first selected one gives the size.
    const QRectF model = (current ? current : selectedObject(def_, objects.first()))->rect.normalized();
    // The smallest rectangle around all selected objects, in band coordinates. Objects from 10 to
    // 30 and from 20 to 60 give 10 to 60 with the centre at 35, so centring moves them by 15 and
    // -5. Objects in different bands are compared by their places within their own bands.
    QRectF all;
    for (const Selection& s : objects)
        all = all.isNull() ? selectedObject(def_, s)->rect.normalized()
                           : all.united(selectedObject(def_, s)->rect.normalized());
    change(
        QStringLiteral("Hizala"),
        [&](ReportDefinition& d) {
            for (const Selection& s : objects) {
                ViewObject& o = d.pages[s.page].bands[s.band].objects[s.object];
                const QRectF n = o.rect.normalized();
                double dx = 0, dy = 0;
                switch (how) {
                case Alignment::Left:
                    dx = all.left() - n.left();
                    break;
                case Alignment::Right:
                    dx = all.right() - n.right();
                    break;
                case Alignment::Top:
                    dy = all.top() - n.top();
                    break;
                case Alignment::Bottom:
                    dy = all.bottom() - n.bottom();
                    break;
                case Alignment::HorizontalCenter:
                    dx = all.center().x() - n.center().x();
                    break;
                case Alignment::VerticalCenter:
                    dy = all.center().y() - n.center().y();
                    break;
                // Lines keep their size, since a zero or negative width or height is what gives
                // them their direction.
                case Alignment::SameWidth:
                    if (o.kind != ObjectKind::Line)
                        o.rect.setWidth(model.width());
                    break;
                case Alignment::SameHeight:
                    if (o.kind != ObjectKind::Line)
                        o.rect.setHeight(model.height());
                    break;
                }
                // With the two size cases both offsets are still 0, and the object stays where it
                // is.
                o.rect.translate(dx, dy);
            }
        },
        selection_, selectedObjects_);
}

void DesignerWindow::editObjectText(int page, int band, int object) {
    const ViewObject* o = selectedObject(def_, Selection::ofObject(page, band, object));
    if (!o)
        return;
    QString text = o->text;
    // Cancelling or leaving the text as it was makes no undo step. `o` points into def_ and is not
    // used once change() has begun.
    if (!askText(QStringLiteral("Metin"), QStringLiteral("Nesnenin metni:"), &text, true) || text == o->text)
        return;
    change(QStringLiteral("Metin"),
           [&](ReportDefinition& d) { d.pages[page].bands[band].objects[object].text = text; },
           Selection::ofObject(page, band, object), {Selection::ofObject(page, band, object)});
}

// --- Saving, preview, closing -----------------------------------------------------------------------

void DesignerWindow::message(const QString& text) {
    // A handler set from outside takes the place of the message box.
    if (showMessage)
        showMessage(text);
    else
        QMessageBox::warning(this, QStringLiteral("Rapor Tasarımcısı"), text);
}

void DesignerWindow::applyToReport() {
    // The report now holds edits that may not be saved; the flag tells reject() to hand the
    // original back if they are discarded.
    report_.applyDefinition(def_);
    changedReport_ = true;
}

bool DesignerWindow::save() {
    QString path = report_.fileName();
    // A report without a file asks for one; cancelling that ends the save with false, which keeps
    // reject() from closing the window.
    if (path.isEmpty()) {
        path = QFileDialog::getSaveFileName(this, QStringLiteral("Şablonu Kaydet"), folder_.path(),
                                            QStringLiteral("Rapor şablonu (*.rapor)"));
        if (path.isEmpty())
            return false;
        folder_.remember(path);
    }
    try {
        // The template's own statements, variables and connection text; never the run's. One the
        // reader would refuse (a group footer naming no group, say) is not written.
        writeTemplate(def_, path);
    } catch (const ReportError& e) {
        message(forms::failureMessage(
            QStringLiteral("Şablon kaydedilemedi."), e.message(),
            QStringLiteral("Şablon dosyasının yerini denetleyin: klasöre yazabildiğinizden "
                           "ve diskte boş yer olduğundan emin olup yeniden kaydedin.")));
        return false;
    }
    // Reached after the file has been written. On a ReportError the report, original_ and the
    // clean mark stay as they were, and the window still counts as modified.
    applyToReport();
    // From here on, discarding goes back to the saved template and not to the one the window was
    // opened with.
    original_ = def_;
    undo_->setClean();
    updateTitle();
    return true;
}

void DesignerWindow::preview() {
    if (!openPreview_)
        return;
    // The preview runs on the edits as they stand, saved or not.
    applyToReport();
    if (!report_.prepare(true)) {
        message(forms::failureMessage(
            QStringLiteral("Rapor hazırlanamadı."), report_.lastError(),
            QStringLiteral("Şablonda hatanın gösterdiği yeri düzeltip önizlemeyi yeniden "
                           "açın.")));
        return;
    }
    const unsigned buttons = report_.previewButtons();
    // The edit button is hidden while openPreview_ runs, and the former set of buttons is put back
    // when it returns.
    report_.setPreviewButtons(buttons & ~PbEdit); // no designer inside the designer
    openPreview_(report_, this);
    report_.setPreviewButtons(buttons);
}

// Escape and the window's close button come here too, as QDialog passes both to reject(), so
// unsaved changes are asked about in these cases as well.
void DesignerWindow::reject() {
    if (isModified()) {
        int answer = QMessageBox::Cancel;
        // A handler set from outside answers instead of the box, with one of the QMessageBox
        // values Save, Discard or Cancel.
        if (askSave) {
            answer = askSave();
        } else {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Rapor Tasarımcısı"),
                            QStringLiteral("Şablondaki değişiklikler kaydedilsin mi?"), QMessageBox::NoButton,
                            this);
            box.setObjectName(QStringLiteral("msgKaydedilsinMi"));
            QPushButton* yes = box.addButton(QStringLiteral("Kaydet"), QMessageBox::AcceptRole);
            QPushButton* no = box.addButton(QStringLiteral("Kaydetme"), QMessageBox::DestructiveRole);
            QPushButton* cancel = box.addButton(QStringLiteral("Vazgeç"), QMessageBox::RejectRole);
            box.setDefaultButton(yes);
            box.setEscapeButton(cancel);
            box.exec();
            // Anything other than the first two buttons counts as cancelling, so the window stays
            // open.
            answer = box.clickedButton() == yes  ? QMessageBox::Save
                     : box.clickedButton() == no ? QMessageBox::Discard
                                                 : QMessageBox::Cancel;
        }
        if (answer == QMessageBox::Cancel)
            return;
        // If saving fails or its file dialog is cancelled, the window stays open with the changes.
        if (answer == QMessageBox::Save && !save())
            return;
        if (answer == QMessageBox::Discard && changedReport_)
            report_.applyDefinition(original_); // a preview had handed the edits over: take them back
    }
    QDialog::reject();
}

} // namespace report
