#pragma once
// Controls of the command bars: buttons, popups, radio buttons, combo boxes and galleries, each keyed
// by a command identifier.
//
// A command identifier is a 32-bit whole number that keys both the control's action in the host's
// command handler and its image in the image manager (Control::id(), Control::iconId()); popups
// carry identifier 0. One identifier may stand on several controls (the same command on the ribbon
// and in the quick access toolbar).
//
// A Control is a QAction, so menus show it directly; the ribbon's widgets follow its caption, icon,
// enabled, checked and visible state. Structure and layout values that QAction does not know (begins
// a group, right-aligned, width) are announced with layoutChanged(), to which the containers answer
// by laying themselves out again.
//
// Controls belong to a Controls collection; the collection deletes them.

#include "platform/commandbars/Gallery.h"

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace commandbars {

class CommandBars;
class Controls;
class PopupBar;

enum class ControlType {
    Button,
    Popup,       // opens a sub-menu of its own controls
    RadioButton, // one of a group; drawn with a round mark while checked
    ComboBox,    // an edit text with a drop-down bar
    Gallery,     // a grid of items inside a popup bar
    Label,
};

// How a button shows itself. Automatic lets the container decide (a large button in a ribbon group
// when a large image exists, an icon alone in the quick access toolbar and the tab row when an
// image exists).
enum class ButtonStyle { Automatic = 0, Caption = 1, Icon = 2, IconAndCaption = 3, IconAndCaptionBelow = 4 };

// Further flags of a control.
enum ControlFlag : unsigned {
    NoFlags = 0,
    RightAlign = 0x1,    // stands at the right end of the tab row
    ManualUpdate = 0x2,  // the host is not asked for its state
    NoMovable = 0x4,     // cannot be taken out of its bar by the user
    WrapCaption = 0x8,   // a large button may break its caption over two lines
    ShowEditText = 0x10, // a combo box shows its edit text
    AutoComplete = 0x20, // a combo box completes what is typed from its list
};

class Control : public QAction {
    Q_OBJECT
public:
    Control(ControlType type, int id, const QString& caption, QObject* parent = nullptr);
    ~Control() override;

    ControlType type() const { return type_; }
    int id() const { return id_; }
    void setId(int id);
    // The image identifier (the command identifier unless set).
    int iconId() const { return iconId_ >= 0 ? iconId_ : id_; }
    void setIconId(int id);

    // The caption as given, with its "&" marks ("&Yardım").
    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }

    bool beginGroup() const { return beginGroup_; }
    void setBeginGroup(bool on);
    QString description() const { return description_; }
    void setDescription(const QString& text);
    ButtonStyle style() const { return style_; }
    void setStyle(ButtonStyle style);
    QString category() const { return category_; }
    void setCategory(const QString& category) { category_ = category; }
    unsigned flags() const { return flags_; }
    void setFlags(unsigned flags);
    bool hasFlag(ControlFlag flag) const { return (flags_ & flag) != 0; }

    // Width and height in pixels where the control has a size of its own (combo box, gallery), 0 for
    // the natural size.
    int width() const { return width_; }
    void setWidth(int width);
    int height() const { return height_; }
    void setHeight(int height);
    // The edit text of a combo box.
    QString editText() const { return editText_; }
    void setEditText(const QString& text);
    // A gallery's item layout (columns), the implementer's value.
    int layoutValue() const { return layoutValue_; }
    void setLayoutValue(int value) { layoutValue_ = value; }
    // A gallery's items (not owned; none until assigned) and the identifier of its chosen item (0 for
    // none).
    GalleryItems* items() const { return items_.data(); }
    void setItems(GalleryItems* items);
    int selectedItem() const { return selectedItem_; }
    void setSelectedItem(int id) { selectedItem_ = id; }

    // The controls of a popup (created on first use).
    Controls& controls();
    bool hasControls() const { return children_ != nullptr; }
    // The bar a combo box drops down.
    PopupBar* dropDownBar() const { return dropDown_; }
    void setDropDownBar(PopupBar* bar);

signals:
    void layoutChanged();

private:
    friend class Controls;
    ControlType type_;
    int id_;
    int iconId_ = -1;
    bool beginGroup_ = false;
    QString description_;
    ButtonStyle style_ = ButtonStyle::Automatic;
    QString category_;
    unsigned flags_ = NoFlags;
    int width_ = 0;
    int height_ = 0;
    QString editText_;
    int layoutValue_ = 0;
    QPointer<GalleryItems> items_;
    int selectedItem_ = 0;
    Controls* children_ = nullptr;
    PopupBar* dropDown_ = nullptr;
};

// An ordered collection of controls. Adding, removing or reordering emits changed(); a change of a
// member's layout values emits it as well.
class Controls : public QObject {
    Q_OBJECT
public:
    explicit Controls(QObject* parent = nullptr);
    ~Controls() override;

    // Adds a control at `before` (the end when -1) and returns it.
    Control* add(ControlType type, int id, const QString& caption, int before = -1);
    // Adds a copy of `control` (identifier, caption, description, category, style, icon identifier).
    Control* addCopy(const Control& control, int before = -1);
    void remove(Control* control);
    void clear();

    int count() const { return static_cast<int>(items_.size()); }
    bool isEmpty() const { return items_.isEmpty(); }
    Control* at(int index) const { return items_.at(index); }
    // The first control with identifier `id`, searching popups too; nullptr when there is none.
    Control* find(int id, bool recursive = true) const;
    int indexOf(const Control* control) const { return items_.indexOf(const_cast<Control*>(control)); }
    const QList<Control*>& items() const { return items_; }
    // Every control of the collection and of its popups, depth first.
    QList<Control*> allControls() const;

signals:
    void changed();

private:
    QList<Control*> items_;
};

// A bar that pops up: a context menu, the drop-down of a combo box, the bar a gallery stands in.
class PopupBar : public QObject {
    Q_OBJECT
public:
    PopupBar(int id, const QString& title, QObject* parent = nullptr);
    int id() const { return id_; }
    QString title() const { return title_; }
    Controls& controls() { return *controls_; }
    const Controls& controls() const { return *controls_; }
    int width() const { return width_; }
    void setWidth(int width) { width_ = width; }

private:
    int id_;
    QString title_;
    Controls* controls_;
    int width_ = 0;
};

// Strips the "&" marks of a caption ("&Yardım" → "Yardım"; "&&" stays one "&").
QString plainCaption(const QString& caption);

} // namespace commandbars
