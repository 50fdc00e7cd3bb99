#pragma once
// ppgGeneral: the "General" property page of the sliding menu bar control: its border and
// appearance, the number of menus and the startup menu, the colours, gradient, height and
// alignments of the menu buttons and items, the item icon size and the effects. It reads the first
// selected control when the designer shows it, and writes 23 properties back on apply.

#include "platform/host/OleColor.h"
#include "platform/host/PropertyPage.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <QList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QString;
class QWidget;

class ppgGeneral : public host::PropertyPage {
    Q_OBJECT
public:
    explicit ppgGeneral(QWidget* parent = nullptr);

    QString caption() const override { return QStringLiteral("General"); }
    void selectionChanged() override;
    void applyChanges() override;

    // The colour dialog: gives the chosen colour, or nothing when cancelled. Tests replace it.
    using ColorChooser =
        std::function<std::optional<QColor>(const QColor& start, const QList<QColor>& custom)>;
    void setColorChooser(ColorChooser chooser) { chooseColor_ = std::move(chooser); }
    // The 16 custom colours the dialog is opened with.
    static QList<QColor> standardPalette();

    // Page state, visible for tests.
    std::int16_t menuCount() const { return menuCount_; }
    std::int16_t startupMenu() const { return startupMenu_; }
    std::int16_t iconSize() const { return iconSize_; }
    host::OleColor swatchColor(int index) const { return swatch_[index]; }

    // Page controls.
    QComboBox* cmbBorderStyle;
    QComboBox* cmbAppearance;
    QLineEdit* txtMaxMenus;
    QPushButton* cmdMenusDown;
    QPushButton* cmdMenusUp;
    QLineEdit* txtStartupMenu;
    QPushButton* cmdStartMenusDown;
    QPushButton* cmdStartMenusUp;
    QCheckBox* chkAnimation;
    QCheckBox* chkSoundMenuOpen;
    QCheckBox* chkSoundItemScroll;
    QFrame* picColor[5];
    QPushButton* cmdColor[5];
    QComboBox* cmbGradientType;
    QComboBox* cmbHeight;
    QComboBox* cmbIconAlignment;
    QComboBox* cmbCaptionAlignment;
    QCheckBox* chkMenuCaptionBold;
    QCheckBox* chkButtonHideInSingleMenu;
    QComboBox* cmbItemAlignment;
    QCheckBox* chkOnlyFullItemsHit;
    QCheckBox* chkOnlyFullItemsShow;
    QCheckBox* chkItemCaptionBold;
    QRadioButton* optIconSize[4];

private:
    void markChanged() { setChanged(true); }
    void setSwatch(int index, host::OleColor colour);
    void updateSingleMenuBox();
    void cmdColor_Click(int index);
    host::OleColor ShowColorDialog(host::OleColor start);

    std::int16_t menuCount_ = 0;
    std::int16_t startupMenu_ = 0;
    std::int16_t iconSize_ = 0;
    bool filled_ = false;
    host::OleColor swatch_[5] = {};
    ColorChooser chooseColor_;
};

// Helpers shared by the two pages.
namespace ppg {
// A check box's state from a property read as a number: 0 clear, 1 checked, 2 or more grey.
void setCheckFromValue(QCheckBox* box, const QVariant& value);
// True when the box is not clear (a grey box counts as set).
bool checkIsSet(const QCheckBox* box);
// A read-only, right-aligned box for a number that the arrow buttons beside it change.
QLineEdit* numberBox();
// A narrow button with an arrow text ("<", ">").
QPushButton* arrow(const QString& text);
// The number box with its two arrow buttons on one row.
QWidget* counterRow(QLineEdit* box, QPushButton* down, QPushButton* up);
} // namespace ppg
