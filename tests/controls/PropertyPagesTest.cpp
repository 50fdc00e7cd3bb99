// The two menu-control property pages against a recording stand-in for the menu control.

#include "controls/propertypages/ppgGeneral.h"
#include "controls/propertypages/ppgMenuObjects.h"
#include "platform/host/Errors.h"
#include "tests/support/HostErrors.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// A menu control that keeps its properties in a map, per menu and item for the cursor ones, and
// records every write (name and the type it was written as) and every method call.
class RecordingMenuControl : public host::Dispatch {
public:
    // Holds what does not depend on the cursor, and the cursor itself: CurrentMenu and CurrentItem
    // are kept here and build the keys of the two maps below.
    QMap<QString, QVariant> values;
    QMap<QString, QVariant> perMenu; // "ButtonCaption@2"
    QMap<QString, QVariant> perItem; // "ItemCaption@2.3"
    QStringList writes;              // "Name=value:type"
    QStringList calls;
    // Looked up at each read and write, so a test can withdraw a property after the page has been
    // filled.
    QStringList missing; // properties the control does not offer

    // This list and the next one decide which map a name belongs to. A name in neither is kept in
    // the plain values.
    static bool isMenuProperty(const QString& n) {
        return n == "ButtonCaption" || n == "ButtonTag" || n == "ButtonToolTipText" || n == "ButtonIcon" ||
               n == "MenuPassword" || n == "MaxItems";
    }
    static bool isItemProperty(const QString& n) {
        return n == "ItemType" || n == "ItemCaption" || n == "ItemKey" || n == "ItemTag" ||
               n == "ItemToolTipText" || n == "ItemIcon";
    }
    // The key is built from the cursor at the moment of the access. Writing CurrentMenu therefore
    // redirects the per-menu reads and writes that follow, which makes the order of a page's
    // writes visible in the maps.
    QString menuKey(const QString& n) const { return n + "@" + values.value("CurrentMenu").toString(); }
    QString itemKey(const QString& n) const {
        return n + "@" + values.value("CurrentMenu").toString() + "." +
               values.value("CurrentItem").toString();
    }

    // Refuses a missing property with the host's error; otherwise the name chooses the map. A menu
    // or item entry that was never set gets a typed default, such as 3 for MaxItems, while an
    // unset plain value comes back as an invalid QVariant.
    QVariant getProperty(const QString& name) const override {
        if (missing.contains(name))
            throw host::notSupportedError(name);
        if (isMenuProperty(name))
            return perMenu.value(menuKey(name), name == "MaxItems" ? QVariant(3) : QVariant(QString()));
        if (isItemProperty(name))
            return perItem.value(itemKey(name), name == "ItemType" ? QVariant(0) : QVariant(QString()));
        return values.value(name);
    }
    // The missing check comes first, so a refused write leaves no trace in the record.
    void setProperty(const QString& name, const QVariant& value) override {
        if (missing.contains(name))
            throw host::notSupportedError(name);
        // The type name is recorded because the same number can arrive as a short or an int, and
        // the tests check which one the page sends.
        writes << QStringLiteral("%1=%2:%3").arg(name, value.toString(), value.metaType().name());
        if (isMenuProperty(name))
            perMenu.insert(menuKey(name), value);
        else if (isItemProperty(name))
            perItem.insert(itemKey(name), value);
        else
            values.insert(name, value);
    }
    // Only records the call; no method changes the stored values.
    QVariant call(const QString& method) override {
        calls << method;
        return {};
    }
};

// A control with the 23 properties that the general page shows. The values differ from zero where
// that helps: SoundItemScroll is 2, the third state of a check box, and ItemBackColor is a system
// colour, held as a 64-bit number because it does not fit a positive int.
RecordingMenuControl generalControl() {
    RecordingMenuControl c;
    c.values = {{"BorderStyle", 2},
                {"Appearance", 1},
                {"MaxMenus", 1},
                {"StartupMenu", 1},
                {"Animation", true},
                {"SoundMenuOpen", false},
                {"SoundItemScroll", 2},
                {"ButtonBackColor", 0x8C6E5A},
                {"ButtonForeColor", 0xFFFFFF},
                {"ButtonGradientColor", 0x4F3026},
                {"ButtonGradientType", 3},
                {"ButtonHeight", 1},
                {"ButtonIconAlignment", 1},
                {"ButtonCaptionAlignment", 2},
                {"FontBoldButtonCaption", true},
                {"ButtonHideInSingleMenu", true},
                {"ItemBackColor", static_cast<qint64>(0x8000000F)},
                {"ItemForeColor", 0},
                {"ItemAlignment", 1},
                {"OnlyFullItemsHit", false},
                {"OnlyFullItemsShow", true},
                {"FontBoldItemCaption", false},
                {"ItemIconSize", 2}};
    return c;
}

// Keeps the part before the first "=": "BorderStyle=2:short" becomes "BorderStyle".
QStringList names(const QStringList& writes) {
    QStringList out;
    for (const QString& w : writes)
        out << w.section('=', 0, 0);
    return out;
}

} // namespace

TEST(ppgGeneral, FillsFromTheControlAndAppliesTheTwentyThreePropertiesInOrder) {
    // The page is given a pointer to the control, so the control is declared first and outlives
    // it. The other tests follow the same order.
    RecordingMenuControl control = generalControl();
    ppgGeneral page;
    page.setSelectedControls({&control});
    page.selectionChanged();
    EXPECT_FALSE(page.changed()); // filling marks nothing
    EXPECT_EQ(page.cmbBorderStyle->currentIndex(), 2);
    EXPECT_EQ(page.txtMaxMenus->text(), "1");
    EXPECT_EQ(page.chkAnimation->checkState(), Qt::Checked);
    // A stored 2 shows as the grey state, unlike the true and false of the other boxes.
    EXPECT_EQ(page.chkSoundItemScroll->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(page.optIconSize[2]->isChecked());
    // The swatch keeps the system colour's code and not the RGB it resolves to, so an apply can
    // write the code back.
    EXPECT_EQ(page.swatchColor(3), 0x8000000Fu);

    page.applyChanges();
    EXPECT_EQ(names(control.writes), (QStringList{"BorderStyle",
                                                  "Appearance",
                                                  "MaxMenus",
                                                  "StartupMenu",
                                                  "Animation",
                                                  "SoundMenuOpen",
                                                  "SoundItemScroll",
                                                  "ButtonBackColor",
                                                  "ButtonForeColor",
                                                  "ButtonGradientColor",
                                                  "ButtonGradientType",
                                                  "ButtonHeight",
                                                  "ButtonIconAlignment",
                                                  "ButtonCaptionAlignment",
                                                  "FontBoldButtonCaption",
                                                  "ButtonHideInSingleMenu",
                                                  "ItemBackColor",
                                                  "ItemForeColor",
                                                  "ItemAlignment",
                                                  "OnlyFullItemsHit",
                                                  "OnlyFullItemsShow",
                                                  "FontBoldItemCaption",
                                                  "ItemIconSize"}));
    // List indices and option numbers go out as 16-bit integers, colours as 32-bit ones.
    EXPECT_EQ(control.writes[0], "BorderStyle=2:short");
    EXPECT_EQ(control.writes[6], "SoundItemScroll=true:bool"); // a grey box is written as True
    EXPECT_EQ(control.writes[7], QString("ButtonBackColor=%1:int").arg(0x8C6E5A));
    // Read as a signed 32-bit number, 0x8000000F is −2147483633, and that is the text in the
    // record.
    EXPECT_EQ(control.writes[16], QString("ItemBackColor=%1:int").arg(static_cast<qint32>(0x8000000F)));
    EXPECT_EQ(control.writes[22], "ItemIconSize=2:short");
}

TEST(ppgGeneral, MenuCountAndSingleMenuBox) {
    RecordingMenuControl control = generalControl();
    ppgGeneral page;
    page.setSelectedControls({&control});
    page.selectionChanged();
    // The box is available only while the menu count is 1.
    EXPECT_TRUE(page.chkButtonHideInSingleMenu->isEnabled());
    QTest::mouseClick(page.cmdMenusDown, Qt::LeftButton); // stops at 1
    EXPECT_EQ(page.menuCount(), 1);
    // A click that can't move the count is not a change and must not mark the page.
    EXPECT_FALSE(page.changed());
    QTest::mouseClick(page.cmdMenusUp, Qt::LeftButton);
    EXPECT_EQ(page.menuCount(), 2);
    EXPECT_TRUE(page.changed());
    EXPECT_FALSE(page.chkButtonHideInSingleMenu->isEnabled());
    // Going to two menus clears the box as well as disabling it. Going back to one enables it
    // again but does not bring the old tick back.
    EXPECT_EQ(page.chkButtonHideInSingleMenu->checkState(), Qt::Unchecked);
    QTest::mouseClick(page.cmdMenusDown, Qt::LeftButton);
    EXPECT_TRUE(page.chkButtonHideInSingleMenu->isEnabled());
    EXPECT_EQ(page.chkButtonHideInSingleMenu->checkState(), Qt::Unchecked);
    for (int i = 0; i < 30; ++i) // no upper bound
        QTest::mouseClick(page.cmdMenusUp, Qt::LeftButton);
    // One menu plus 30 clicks.
    EXPECT_EQ(page.txtMaxMenus->text(), "31");
}

TEST(ppgGeneral, StartupMenuStaysWithinTheCountAndFallsBackToOneOnApply) {
    RecordingMenuControl control = generalControl();
    control.values["MaxMenus"] = 4;
    control.values["StartupMenu"] = 3;
    ppgGeneral page;
    page.setSelectedControls({&control});
    page.selectionChanged();
    // The first click goes from 3 to 4; the second has nowhere to go, as the count is 4.
    QTest::mouseClick(page.cmdStartMenusUp, Qt::LeftButton);
    QTest::mouseClick(page.cmdStartMenusUp, Qt::LeftButton); // stops at the menu count
    EXPECT_EQ(page.startupMenu(), 4);
    // Three clicks take the count from 4 to 1 and leave the startup menu pointing past it.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(page.cmdMenusDown, Qt::LeftButton);
    EXPECT_EQ(page.startupMenu(), 4); // unchanged until apply
    page.applyChanges();
    // The apply replaces a startup menu above the count, here 4 of 1, with 1.
    EXPECT_EQ(control.values["StartupMenu"].toInt(), 1);
    EXPECT_EQ(control.values["MaxMenus"].toInt(), 1);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(page.cmdStartMenusDown, Qt::LeftButton); // stops at 1
    EXPECT_EQ(page.startupMenu(), 1);
}

TEST(ppgGeneral, ColourDialogAndIconSizeOptions) {
    RecordingMenuControl control = generalControl();
    ppgGeneral page;
    QList<QColor> customSeen;
    QColor startSeen;
    bool cancel = true;
    // The chooser takes the place of the colour dialog, so the test runs without a modal window.
    // It records what the page hands over, and an empty optional stands for a cancelled dialog.
    // The captured flag lets the same chooser cancel first and accept later.
    page.setColorChooser([&](const QColor& start, const QList<QColor>& custom) -> std::optional<QColor> {
        startSeen = start;
        customSeen = custom;
        if (cancel)
            return std::nullopt;
        return QColor(1, 2, 3);
    });
    page.setSelectedControls({&control});
    page.selectionChanged();
    QTest::mouseClick(page.cmdColor[0], Qt::LeftButton);
    // 0x8C6E5A has its red in the low byte, so the dialog must start from 5A, 6E, 8C in Qt's
    // order.
    EXPECT_EQ(startSeen, QColor(0x5A, 0x6E, 0x8C));
    EXPECT_EQ(customSeen.size(), 16);
    EXPECT_EQ(customSeen[1], QColor(0, 0, 128));
    EXPECT_EQ(page.swatchColor(0), 0x8C6E5Au); // cancelled: kept
    EXPECT_TRUE(page.changed());               // but still marked changed
    cancel = false;
    // Swatches follow the order in which the colours are applied, so 4 is ItemForeColor.
    QTest::mouseClick(page.cmdColor[4], Qt::LeftButton);
    EXPECT_EQ(page.swatchColor(4), host::rgb(1, 2, 3));

    // The colour clicks have already marked the page; clearing the mark lets the last check prove
    // that the option click sets it.
    page.setChanged(false);
    page.optIconSize[3]->click();
    EXPECT_EQ(page.iconSize(), 3);
    EXPECT_TRUE(page.changed());
}

TEST(ppgGeneral, AnIconSizeOutsideTheOptionsGivesItsErrorToTheHost) {
    struct Case {
        int size;
        int error; // 0: the option of that index is checked
    };
    // The options run from 0 to 3. 4 is the first value past them, and −1 checks the lower end.
    const Case cases[] = {{0, 0}, {3, 0}, {4, 340}, {-1, 340}, {7, 340}};
    for (const Case& c : cases) {
        RecordingMenuControl control = generalControl();
        control.values["ItemIconSize"] = c.size;
        ppgGeneral page;
        page.setSelectedControls({&control});
        EXPECT_EQ(testing_support::hostErrorNumber([&] { page.selectionChanged(); }), c.error) << c.size;
        // The size is used as an index into the options, so it is touched only where the fill
        // succeeded.
        if (c.error == 0) {
            EXPECT_TRUE(page.optIconSize[c.size]->isChecked()) << c.size;
        }
    }
}

TEST(ppgGeneral, MissingPropertyEndsTheApplyThere) {
    RecordingMenuControl control = generalControl();
    ppgGeneral page;
    page.setSelectedControls({&control});
    page.selectionChanged();
    // Withdrawn only after the fill, so the fill succeeds and the apply is the first to meet the
    // gap.
    control.missing << "ButtonHeight";
    EXPECT_THROW(page.applyChanges(), host::HostError);
    // ButtonGradientType comes just before ButtonHeight in the apply order. What was written up to
    // there stays written: the apply neither rolls back nor goes on.
    EXPECT_EQ(names(control.writes).last(), "ButtonGradientType");
}

// ---- ppgMenuObjects -----------------------------------------------------------------------------

namespace {
// Three menus with three items each, the cursor on item 1 of menu 2. Captions carry their own
// numbers, so a text that lands on the wrong menu or item shows where it came from. Only menu 3
// has a password, and menu 1 is the startup menu.
RecordingMenuControl menuControl() {
    RecordingMenuControl c;
    c.values = {{"CurrentMenu", 2}, {"CurrentItem", 1}, {"StartupMenu", 1}, {"MaxMenus", 3}};
    for (int m = 1; m <= 3; ++m) {
        c.perMenu.insert(QStringLiteral("ButtonCaption@%1").arg(m), QStringLiteral("Menü %1").arg(m));
        c.perMenu.insert(QStringLiteral("MaxItems@%1").arg(m), 3);
        c.perMenu.insert(QStringLiteral("MenuPassword@%1").arg(m), m == 3);
        for (int i = 1; i <= 3; ++i)
            c.perItem.insert(QStringLiteral("ItemCaption@%1.%2").arg(m).arg(i),
                             QStringLiteral("Öğe %1.%2").arg(m).arg(i));
    }
    return c;
}
} // namespace

TEST(ppgMenuObjects, FillingMarksNothingAndShowsTheCursor) {
    RecordingMenuControl control = menuControl();
    ppgMenuObjects page;
    page.setSelectedControls({&control});
    page.selectionChanged();
    EXPECT_FALSE(page.changed());
    EXPECT_EQ(page.txtCurrentMenu->text(), "2");
    EXPECT_EQ(page.txtButtonCaption->text(), "Menü 2");
    EXPECT_EQ(page.txtItemCaption->text(), "Öğe 2.1");
    // The password box is open because menu 2 is shown and the startup menu is 1.
    EXPECT_TRUE(page.chkMenuPassword->isEnabled());
    // With this cursor the fill only reads from the control.
    EXPECT_TRUE(control.writes.isEmpty());
    // Text set by code marks the page just as typing does. The fill above sets texts too and still
    // leaves the page unmarked.
    page.txtItemCaption->setText("Yeni");
    EXPECT_TRUE(page.changed());
}

TEST(ppgMenuObjects, StartupMenuLosesItsPasswordMarkAtOnce) {
    RecordingMenuControl control = menuControl();
    // The cursor is on the startup menu, which may not keep a password, so the fill has something
    // to correct.
    control.values["CurrentMenu"] = 1;
    control.perMenu["MenuPassword@1"] = true;
    ppgMenuObjects page;
    page.setSelectedControls({&control});
    page.selectionChanged();
    EXPECT_FALSE(page.chkMenuPassword->isEnabled());
    EXPECT_EQ(page.chkMenuPassword->checkState(), Qt::Unchecked);
    // Unlike an ordinary fill, this one changes data and so marks the page.
    EXPECT_TRUE(page.changed());
    // The correction reaches the control during the fill, without an apply, and is followed by one
    // Refresh.
    EXPECT_FALSE(control.perMenu["MenuPassword@1"].toBool());
    EXPECT_EQ(control.calls, QStringList{"Refresh"});
}

TEST(ppgMenuObjects, MovingToAnotherMenuWritesTheShownOneThenReadsTheNewOne) {
    RecordingMenuControl control = menuControl();
    ppgMenuObjects page;
    page.setSelectedControls({&control});
    page.selectionChanged();
    page.txtButtonCaption->setText("Tahsilat");
    page.txtItemCaption->setText("Makbuz");
    QTest::mouseClick(page.cmdCurrentMenuUp, Qt::LeftButton);
    // The edited texts are stored under menu 2, so they were written before the cursor moved. Had
    // CurrentMenu been written first, they would have landed on menu 3.
    EXPECT_EQ(control.perMenu["ButtonCaption@2"].toString(), "Tahsilat");
    EXPECT_EQ(control.perItem["ItemCaption@2.1"].toString(), "Makbuz");
    EXPECT_EQ(control.values["CurrentMenu"].toInt(), 3);
    EXPECT_EQ(control.values["CurrentItem"].toInt(), 1);
    // The boxes show menu 3 now, so an apply does not copy menu 2's texts onto it.
    EXPECT_EQ(page.txtButtonCaption->text(), "Menü 3");
    EXPECT_EQ(page.txtItemCaption->text(), "Öğe 3.1");
    page.applyChanges();
    EXPECT_EQ(control.perMenu["ButtonCaption@3"].toString(), "Menü 3");
    // An apply does not clear the changed mark.
    EXPECT_TRUE(page.changed());

    QTest::mouseClick(page.cmdCurrentMenuUp, Qt::LeftButton); // stops at MaxMenus
    EXPECT_EQ(control.values["CurrentMenu"].toInt(), 3);
    page.txtItemCaption->setText("Üçüncü");
    QTest::mouseClick(page.cmdCurrentItemUp, Qt::LeftButton);
    // Moving between items follows the same rule as moving between menus: the shown item is saved
    // under its old number before the next one is read.
    EXPECT_EQ(control.perItem["ItemCaption@3.1"].toString(), "Üçüncü");
    EXPECT_EQ(page.txtItemCaption->text(), "Öğe 3.2");
}

TEST(ppgMenuObjects, LoweringTheCountLeavesTheCurrentItemAndEveryItemItsOwnData) {
    RecordingMenuControl control = menuControl();
    // The cursor starts on the last item, the one that lowering the count leaves beyond the end.
    control.values["CurrentItem"] = 3;
    ppgMenuObjects page;
    page.setSelectedControls({&control});
    page.selectionChanged();
    EXPECT_EQ(page.txtItemCaption->text(), "Öğe 2.3");
    QTest::mouseClick(page.cmdMaxItemsDown, Qt::LeftButton);
    // The click changes only the number on the page, from 3 to 2; the control gets it with the
    // apply.
    EXPECT_EQ(page.itemCount(), 2);
    EXPECT_EQ(page.txtCurrentItem->text(), "3");
    page.applyChanges();
    EXPECT_EQ(control.perMenu["MaxItems@2"].toInt(), 2);
    EXPECT_EQ(control.values["CurrentItem"].toInt(), 3); // the current item stays as it was
    EXPECT_EQ(page.txtCurrentItem->text(), "3");
    // Going through all nine captions shows that the apply wrote item 3's text back to item 3 and
    // did not copy it onto another item.
    for (int m = 1; m <= 3; ++m)
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(control.perItem[QStringLiteral("ItemCaption@%1.%2").arg(m).arg(i)].toString(),
                      QStringLiteral("Öğe %1.%2").arg(m).arg(i))
                << m << "." << i;

    // The count stops at 1; the item ">" stops at the count shown on the page.
    QTest::mouseClick(page.cmdMaxItemsDown, Qt::LeftButton);
    // The click before took the count from 2 to 1, so this one must have no effect.
    QTest::mouseClick(page.cmdMaxItemsDown, Qt::LeftButton);
    EXPECT_EQ(page.itemCount(), 1);
    QTest::mouseClick(page.cmdCurrentItemUp, Qt::LeftButton);
    // The cursor is already past the count of 1. The click must not raise it further, but it does
    // not pull it down to the count either.
    EXPECT_EQ(page.itemCounter(), 3);
}

// CurrentMenu has to come before the per-menu properties and CurrentItem before the per-item ones,
// because the control files those writes under its cursor. In another order, a text could land on
// the menu or item that was current before.
TEST(ppgMenuObjects, ApplyOrder) {
    RecordingMenuControl control = menuControl();
    ppgMenuObjects page;
    page.setSelectedControls({&control});
    page.selectionChanged();
    page.applyChanges();
    EXPECT_EQ(names(control.writes),
              (QStringList{"CurrentMenu", "ButtonCaption", "ButtonTag", "ButtonToolTipText", "ButtonIcon",
                           "MenuPassword", "MaxItems", "CurrentItem", "ItemType", "ItemCaption", "ItemKey",
                           "ItemTag", "ItemToolTipText", "ItemIcon"}));
    // One Refresh for the whole apply, not one for each property.
    EXPECT_EQ(control.calls, QStringList{"Refresh"});
}
