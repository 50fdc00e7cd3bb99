/*
 * Implements the controls, the ordered collections that own them and the bars that hold such
 * collections. A setter that affects layout emits layoutChanged(), which the owning collection
 * passes on as its own changed(), so containers need to watch only the collection. Popups nest
 * through a collection of their own, and find() and allControls() walk down these levels.
 */
#include "platform/commandbars/Control.h"

namespace commandbars {

Control::Control(ControlType type, int id, const QString& caption, QObject* parent)
    : QAction(caption, parent), type_(type), id_(id) {
    // The caption's "&" marks are the control's own; menus and buttons show them as mnemonics.
    setIconVisibleInMenu(true);
    // Radio buttons can be checked from the start; other types stay uncheckable until someone
    // calls setCheckable().
    if (type_ == ControlType::RadioButton)
        setCheckable(true);
}

Control::~Control() = default;

void Control::setId(int id) {
    id_ = id;
    emit layoutChanged();
}

void Control::setIconId(int id) {
    // A negative value brings back the default, where iconId() answers with the command
    // identifier.
    iconId_ = id;
    emit layoutChanged();
}

void Control::setBeginGroup(bool on) {
    // Returning early on an equal value spares the containers a needless new layout.
    if (beginGroup_ == on)
        return;
    beginGroup_ = on;
    emit layoutChanged();
}

void Control::setDescription(const QString& text) {
    description_ = text;
    setStatusTip(text);
}

void Control::setStyle(ButtonStyle style) {
    if (style_ == style)
        return;
    style_ = style;
    emit layoutChanged();
}

void Control::setFlags(unsigned flags) {
    if (flags_ == flags)
        return;
    flags_ = flags;
    emit layoutChanged();
}

void Control::setWidth(int width) {
    width_ = width;
    emit layoutChanged();
}

void Control::setHeight(int height) {
    height_ = height;
    emit layoutChanged();
}

void Control::setEditText(const QString& text) {
    editText_ = text;
    emit layoutChanged();
}

void Control::setItems(GalleryItems* items) {
    items_ = items;
    emit layoutChanged();
}

// The first call creates the collection and from then on hasControls() is true, so code that only
// looks should ask hasControls() first, as find() and allControls() do.
Controls& Control::controls() {
    if (!children_)
        children_ = new Controls(this);
    return *children_;
}

void Control::setDropDownBar(PopupBar* bar) {
    dropDown_ = bar;
    // A bar without a parent is adopted and dies with the control; one that has a parent stays
    // with it.
    if (bar && !bar->parent())
        bar->setParent(this);
}

Controls::Controls(QObject* parent) : QObject(parent) {}

Controls::~Controls() {
    // The controls are children of this collection; QObject deletes them.
    items_.clear();
}

Control* Controls::add(ControlType type, int id, const QString& caption, int before) {
    auto* control = new Control(type, id, caption, this);
    // A position outside the list means the end. With three controls, -1 and 4 both append, while
    // 1 puts the new one second.
    if (before < 0 || before > items_.size())
        items_.append(control);
    else
        items_.insert(before, control);
    connect(control, &Control::layoutChanged, this, &Controls::changed);
    emit changed();
    return control;
}

Control* Controls::addCopy(const Control& source, int before) {
    // Silences the changed() that add() and the setters would cause, so listeners hear of the copy
    // once, when it is complete.
    QSignalBlocker block(this);
    Control* copy = add(source.type(), source.id(), source.caption(), before);
    copy->setDescription(source.description());
    copy->setCategory(source.category());
    copy->setStyle(source.style());
    copy->setFlags(source.flags());
    copy->setBeginGroup(source.beginGroup());
    // Copies the raw field, not iconId(): an unset -1 stays unset, and the copy's image keeps
    // following its own identifier.
    copy->iconId_ = source.iconId_;
    // Puts back the blocking state found on entry. If the caller had already blocked this
    // collection, the emit below stays silent too.
    block.unblock();
    emit changed();
    return copy;
}

void Controls::remove(Control* control) {
    // A control that is not in this collection is left alone. Deletion is deferred, so a control
    // can be removed while one of its own signals is still being handled.
    if (items_.removeOne(control)) {
        control->deleteLater();
        emit changed();
    }
}

void Controls::clear() {
    if (items_.isEmpty())
        return;
    for (Control* c : std::as_const(items_))
        c->deleteLater();
    items_.clear();
    emit changed();
}

Control* Controls::find(int id, bool recursive) const {
    // This level is searched in full before any popup, so a direct member wins over a nested one
    // with the same identifier.
    for (Control* c : items_) {
        if (c->id() == id)
            return c;
    }
    if (recursive) {
        for (Control* c : items_) {
            if (c->hasControls()) {
                if (Control* found = c->controls().find(id, true))
                    return found;
            }
        }
    }
    return nullptr;
}

QList<Control*> Controls::allControls() const {
    QList<Control*> all;
    for (Control* c : items_) {
        all.append(c);
        if (c->hasControls())
            all.append(c->controls().allControls());
    }
    return all;
}

PopupBar::PopupBar(int id, const QString& title, QObject* parent)
    : QObject(parent), id_(id), title_(title), controls_(new Controls(this)) {}

// Reads a doubled mark as one literal "&" and drops a single one, even at the end: "Save && &Exit"
// becomes "Save & Exit".
QString plainCaption(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

} // namespace commandbars
