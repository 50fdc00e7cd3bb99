/*
 * Loads the page from the first selected control, reports edits as changes and writes the whole
 * page back in one go. The control shows one menu and one item at a time, so a read takes whatever
 * its cursor points at, and a write sets the cursor before the values that depend on it. The
 * counters menu_, item_ and itemCount_ are mirrored in read-only boxes. filled_ is false while
 * selectionChanged loads the boxes, which keeps the load from counting as an edit. The arrow
 * buttons for menu and item apply the page, shift the cursor and load again.
 */
#include "controls/propertypages/ppgMenuObjects.h"

#include "controls/propertypages/ppgGeneral.h"
#include "platform/host/PropertyBag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

using ppg::arrow;
using ppg::counterRow;
using ppg::numberBox;

namespace {
// The fixed 36 by 36 box leaves two pixels on each side of the 32 by 32 area that showIcon scales
// to, so the layout does not shift when an icon comes or goes.
QLabel* iconImage() {
    auto* l = new QLabel;
    l->setFixedSize(36, 36);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
// The type must match exactly: a variant that holds anything else, or nothing, gives a default
// Picture instead of a conversion.
host::Picture pictureOf(const QVariant& v) {
    if (v.typeId() == qMetaTypeId<host::Picture>())
        return v.value<host::Picture>();
    return {};
}
} // namespace

ppgMenuObjects::ppgMenuObjects(QWidget* parent) : host::PropertyPage(parent) {
    setObjectName(QStringLiteral("ppgMenuObjects"));
    txtCurrentMenu = numberBox();
    cmdCurrentMenuDown = arrow(QStringLiteral("<"));
    cmdCurrentMenuUp = arrow(QStringLiteral(">"));
    txtButtonCaption = new QLineEdit;
    txtButtonTag = new QLineEdit;
    txtButtonToolTipText = new QLineEdit;
    imgButtonIcon = iconImage();
    chkMenuPassword = new QCheckBox(QStringLiteral("Protect menu open &with password:"));
    txtMaxMenuItems = numberBox();
    cmdMaxItemsDown = arrow(QStringLiteral("<"));
    cmdMaxItemsUp = arrow(QStringLiteral(">"));
    txtCurrentItem = numberBox();
    cmdCurrentItemDown = arrow(QStringLiteral("<"));
    cmdCurrentItemUp = arrow(QStringLiteral(">"));
    cmbItemType = new QComboBox;
    // The entries stand in the order of their numbers because the combo index itself is read from
    // and written to ItemType. Inserting an entry in the middle would change the meaning of stored
    // values.
    cmbItemType->addItems({QStringLiteral("0 - DefaultButton"), QStringLiteral("1 - CheckButton"),
                           QStringLiteral("2 - OptionButton"), QStringLiteral("3 - ResetButton"),
                           QStringLiteral("4 - LockMenuButton")});
    txtItemCaption = new QLineEdit;
    txtItemKey = new QLineEdit;
    txtItemTag = new QLineEdit;
    txtItemToolTipText = new QLineEdit;
    imgItemIcon = iconImage();

    auto labelled = [](QGridLayout* g, int row, const QString& text, QWidget* w) {
        auto* label = new QLabel(text);
        label->setBuddy(w);
        g->addWidget(label, row, 0);
        g->addWidget(w, row, 1);
    };
    auto* menu = new QGroupBox(QStringLiteral("Menu Settings"));
    auto* gMenu = new QGridLayout(menu);
    labelled(gMenu, 0, QStringLiteral("Current &Menu:"),
             counterRow(txtCurrentMenu, cmdCurrentMenuDown, cmdCurrentMenuUp));
    labelled(gMenu, 1, QStringLiteral("&Caption:"), txtButtonCaption);
    labelled(gMenu, 2, QStringLiteral("T&ag:"), txtButtonTag);
    labelled(gMenu, 3, QStringLiteral("ToolTipTe&xt:"), txtButtonToolTipText);
    labelled(gMenu, 4, QStringLiteral("Icon:"), imgButtonIcon);
    gMenu->addWidget(chkMenuPassword, 5, 0, 1, 2);

    auto* item = new QGroupBox(QStringLiteral("Item Settings"));
    auto* gItem = new QGridLayout(item);
    labelled(gItem, 0, QStringLiteral("Maximum MenuItem&s:"),
             counterRow(txtMaxMenuItems, cmdMaxItemsDown, cmdMaxItemsUp));
    labelled(gItem, 1, QStringLiteral("Cu&rrent Item:"),
             counterRow(txtCurrentItem, cmdCurrentItemDown, cmdCurrentItemUp));
    labelled(gItem, 2, QStringLiteral("Typ&e:"), cmbItemType);
    labelled(gItem, 3, QStringLiteral("Captio&n:"), txtItemCaption);
    labelled(gItem, 4, QStringLiteral("&Key:"), txtItemKey);
    labelled(gItem, 5, QStringLiteral("&Tag:"), txtItemTag);
    labelled(gItem, 6, QStringLiteral("T&oolTipText:"), txtItemToolTipText);
    labelled(gItem, 7, QStringLiteral("Icon:"), imgItemIcon);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(menu);
    layout->addWidget(item);

    // clicked and activated are raised by the user's action, not by setCheckState or
    // setCurrentIndex. textChanged also fires on setText, so the text boxes rely on the filled_
    // test to tell a load from an edit.
    connect(chkMenuPassword, &QCheckBox::clicked, this, &ppgMenuObjects::markChangedWhenFilled);
    connect(cmbItemType, &QComboBox::activated, this, &ppgMenuObjects::markChangedWhenFilled);
    for (QLineEdit* e : {txtButtonCaption, txtButtonTag, txtButtonToolTipText, txtItemCaption, txtItemKey,
                         txtItemTag, txtItemToolTipText})
        connect(e, &QLineEdit::textChanged, this, &ppgMenuObjects::markChangedWhenFilled);

    connect(cmdCurrentMenuDown, &QPushButton::clicked, this, [this] {
        if (menu_ > 1)
            moveMenu(-1);
    });
    connect(cmdCurrentMenuUp, &QPushButton::clicked, this, [this] {
        // The limit is read from the control at each click because the page keeps no copy of the
        // number of menus.
        const qint64 maxMenus = host::toLongValue(firstSelected().getProperty(QStringLiteral("MaxMenus")));
        if (menu_ < maxMenus)
            moveMenu(+1);
    });
    connect(cmdCurrentItemDown, &QPushButton::clicked, this, [this] {
        if (item_ > 1)
            moveItem(-1);
    });
    connect(cmdCurrentItemUp, &QPushButton::clicked, this, [this] {
        // The limit is the page's own count, which may not have been applied yet. moveItem applies
        // first, so the control gets the new MaxItems before it gets a CurrentItem that needs it.
        if (item_ < itemCount_)
            moveItem(+1);
    });
    connect(cmdMaxItemsDown, &QPushButton::clicked, this, [this] {
        // The count stops at 1: from 2 it goes to 1, and a further click does nothing. item_ is
        // left alone even when it now lies above the count.
        if (itemCount_ >= 2) {
            --itemCount_;
            txtMaxMenuItems->setText(QString::number(itemCount_));
            setChanged(true);
        }
    });
    connect(cmdMaxItemsUp, &QPushButton::clicked, this, [this] {
        ++itemCount_;
        txtMaxMenuItems->setText(QString::number(itemCount_));
        setChanged(true);
    });
}

// Scaling keeps the proportions, so a 64 by 32 picture is shown as 32 by 16. Only the preview is
// scaled; the picture that applyChanges writes back is the one kept in buttonIcon_ or itemIcon_.
void ppgMenuObjects::showIcon(QLabel* image, const host::Picture& picture) {
    if (picture.isNull())
        image->clear();
    else
        image->setPixmap(QPixmap::fromImage(picture.image().scaled(32, 32, Qt::KeepAspectRatio)));
}

void ppgMenuObjects::selectionChanged() {
    host::Dispatch& control = firstSelected();
    // Must come before the first setText, or loading would mark the page as changed through
    // textChanged.
    filled_ = false;
    auto number = [&](const char* name) {
        return host::toLongValue(control.getProperty(QLatin1String(name)));
    };
    auto text = [&](const char* name) {
        return control.getProperty(QLatin1String(name)).toString();
    };

    menu_ = static_cast<std::int16_t>(number("CurrentMenu"));
    txtCurrentMenu->setText(QString::number(menu_));
    txtButtonCaption->setText(text("ButtonCaption"));
    txtButtonTag->setText(text("ButtonTag"));
    txtButtonToolTipText->setText(text("ButtonToolTipText"));
    buttonIcon_ = pictureOf(control.getProperty(QStringLiteral("ButtonIcon")));
    showIcon(imgButtonIcon, buttonIcon_);

    const qint64 startup = number("StartupMenu");
    // The startup menu gets a cleared, disabled box whatever the control holds. A mark still
    // stored there is dealt with at the end of this method, once the page is complete.
    chkMenuPassword->setEnabled(startup != menu_);
    if (startup == menu_)
        chkMenuPassword->setCheckState(Qt::Unchecked);
    else
        ppg::setCheckFromValue(chkMenuPassword, control.getProperty(QStringLiteral("MenuPassword")));

    itemCount_ = static_cast<std::int16_t>(number("MaxItems"));
    txtMaxMenuItems->setText(QString::number(itemCount_));
    item_ = static_cast<std::int16_t>(number("CurrentItem"));
    txtCurrentItem->setText(QString::number(item_));
    cmbItemType->setCurrentIndex(static_cast<int>(number("ItemType")));
    txtItemCaption->setText(text("ItemCaption"));
    itemIcon_ = pictureOf(control.getProperty(QStringLiteral("ItemIcon")));
    showIcon(imgItemIcon, itemIcon_);
    txtItemKey->setText(text("ItemKey"));
    txtItemTag->setText(text("ItemTag"));
    txtItemToolTipText->setText(text("ItemToolTipText"));
    filled_ = true;

    // The control still holds a mark for the startup menu while the box is already clear, so
    // applying the page writes MenuPassword as false. This has to wait until all boxes are loaded,
    // because applyChanges writes every one of them.
    if (startup == menu_ && host::toLongValue(control.getProperty(QStringLiteral("MenuPassword"))) != 0) {
        setChanged(true);
        applyChanges();
    }
}

void ppgMenuObjects::applyChanges() {
    host::Dispatch& control = firstSelected();
    auto integer = [](int v) {
        return QVariant::fromValue<qint16>(static_cast<qint16>(v));
    };
    // The cursor goes first: the button values and MenuPassword that follow belong to the menu it
    // selects.
    control.setProperty(QStringLiteral("CurrentMenu"), integer(menu_));
    control.setProperty(QStringLiteral("ButtonCaption"), txtButtonCaption->text());
    control.setProperty(QStringLiteral("ButtonTag"), txtButtonTag->text());
    control.setProperty(QStringLiteral("ButtonToolTipText"), txtButtonToolTipText->text());
    control.setProperty(QStringLiteral("ButtonIcon"), QVariant::fromValue(buttonIcon_));
    control.setProperty(QStringLiteral("MenuPassword"), ppg::checkIsSet(chkMenuPassword));
    // MaxItems is written before CurrentItem, so a raised count is in place when the item is
    // selected, and CurrentItem before the item values, which belong to the selected item.
    control.setProperty(QStringLiteral("MaxItems"), integer(itemCount_));
    control.setProperty(QStringLiteral("CurrentItem"), integer(txtCurrentItem->text().toInt()));
    control.setProperty(QStringLiteral("ItemType"), integer(cmbItemType->currentIndex()));
    control.setProperty(QStringLiteral("ItemCaption"), txtItemCaption->text());
    control.setProperty(QStringLiteral("ItemKey"), txtItemKey->text());
    control.setProperty(QStringLiteral("ItemTag"), txtItemTag->text());
    control.setProperty(QStringLiteral("ItemToolTipText"), txtItemToolTipText->text());
    control.setProperty(QStringLiteral("ItemIcon"), QVariant::fromValue(itemIcon_));
    control.call(QStringLiteral("Refresh"));
}

// Steps the menu cursor by d; the callers check the range. The apply must run while menu_ and
// item_ still name the shown entries, otherwise the old texts would be written onto the new menu.
void ppgMenuObjects::moveMenu(int d) {
    applyChanges();
    host::Dispatch& control = firstSelected();
    menu_ = static_cast<std::int16_t>(menu_ + d);
    txtCurrentMenu->setText(QString::number(menu_));
    // The item number of the old menu has no meaning in the new one, so the new menu opens at item
    // 1.
    item_ = 1;
    txtCurrentItem->setText(QString::number(item_));
    control.setProperty(QStringLiteral("CurrentMenu"),
                        QVariant::fromValue<qint16>(txtCurrentMenu->text().toShort()));
    control.setProperty(QStringLiteral("CurrentItem"),
                        QVariant::fromValue<qint16>(txtCurrentItem->text().toShort()));
    // Taken before the reload, because selectionChanged leaves filled_ true and the test below
    // would then hold even for a page that had not been loaded.
    const bool wasFilled = filled_;
    // The boxes now show the newly selected menu and item, so that the next apply writes them back
    // to where they came from.
    selectionChanged();
    if (wasFilled)
        setChanged(true);
}

// The same apply, shift and reload as moveMenu, but within the current menu, so CurrentMenu stays
// as applyChanges has just written it.
void ppgMenuObjects::moveItem(int d) {
    applyChanges();
    host::Dispatch& control = firstSelected();
    item_ = static_cast<std::int16_t>(item_ + d);
    txtCurrentItem->setText(QString::number(item_));
    control.setProperty(QStringLiteral("CurrentItem"),
                        QVariant::fromValue<qint16>(txtCurrentItem->text().toShort()));
    const bool wasFilled = filled_;
    selectionChanged();
    if (wasFilled)
        setChanged(true);
}
