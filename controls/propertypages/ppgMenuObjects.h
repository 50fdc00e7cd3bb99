#pragma once
// ppgMenuObjects: the "MenuObjects" property page of the sliding menu bar control. It edits one
// menu and one item at a time through the control's cursor properties (CurrentMenu, CurrentItem):
// the menu button's caption, tag, tooltip and password mark, the number of items of the menu, and
// the item's type, caption, key, tag and tooltip. The startup menu never carries a password mark.
//
// Moving to another menu or item writes the shown one first, selects the new one on the control and
// then reads its values into the page. Apply writes the shown menu and item back to where they came
// from: lowering the item count leaves the current item as it is, so no item's data is ever written
// onto another.

#include "platform/host/Picture.h"
#include "platform/host/PropertyPage.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ppgMenuObjects : public host::PropertyPage {
    Q_OBJECT
public:
    explicit ppgMenuObjects(QWidget* parent = nullptr);

    QString caption() const override { return QStringLiteral("MenuObjects"); }
    void selectionChanged() override;
    void applyChanges() override;

    std::int16_t menuCounter() const { return menu_; }
    std::int16_t itemCounter() const { return item_; }
    std::int16_t itemCount() const { return itemCount_; }
    bool filled() const { return filled_; }

    QLineEdit* txtCurrentMenu;
    QPushButton* cmdCurrentMenuDown;
    QPushButton* cmdCurrentMenuUp;
    QLineEdit* txtButtonCaption;
    QLineEdit* txtButtonTag;
    QLineEdit* txtButtonToolTipText;
    QLabel* imgButtonIcon;
    QCheckBox* chkMenuPassword;
    QLineEdit* txtMaxMenuItems;
    QPushButton* cmdMaxItemsDown;
    QPushButton* cmdMaxItemsUp;
    QLineEdit* txtCurrentItem;
    QPushButton* cmdCurrentItemDown;
    QPushButton* cmdCurrentItemUp;
    QComboBox* cmbItemType;
    QLineEdit* txtItemCaption;
    QLineEdit* txtItemKey;
    QLineEdit* txtItemTag;
    QLineEdit* txtItemToolTipText;
    QLabel* imgItemIcon;

private:
    void markChangedWhenFilled() {
        if (filled_)
            setChanged(true);
    }
    void moveMenu(int d);
    void moveItem(int d);
    void showIcon(QLabel* image, const host::Picture& picture);

    std::int16_t menu_ = 0;
    std::int16_t item_ = 0;
    std::int16_t itemCount_ = 0;
    bool filled_ = false;
    host::Picture buttonIcon_;
    host::Picture itemIcon_;
};
