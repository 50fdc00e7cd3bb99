/*
 * Edits the properties of a menu control on a property page: selectionChanged copies them from the
 * first selected control into the widgets and a few members, and applyChanges writes the whole set
 * back. Counts, colours and icon size live in menuCount_, startupMenu_, swatch_ and iconSize_,
 * with the widgets as their display; combo boxes and check boxes hold their own values. User edits
 * call markChanged, and loading must not, which the choice of signals and the filled_ flag see to.
 * The helpers in namespace ppg build small widgets and translate between check boxes and property
 * values.
 */
#include "controls/propertypages/ppgGeneral.h"

#include "platform/host/Errors.h"
#include "platform/host/PropertyBag.h"

#include <cstdlib>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using host::OleColor;

namespace ppg {
// The absolute value lets 1 and -1 both mean checked; 0 is unchecked, and 2 or more shows the
// partial state. Tristate is on only for that last case, so clicks on an ordinary box switch
// between two states.
void setCheckFromValue(QCheckBox* box, const QVariant& value) {
    const qint64 v = std::llabs(host::toLongValue(value));
    box->setTristate(v >= 2);
    box->setCheckState(v == 0 ? Qt::Unchecked : (v == 1 ? Qt::Checked : Qt::PartiallyChecked));
}
// The partial state counts as set, so a property loaded as 2 is written back as true.
bool checkIsSet(const QCheckBox* box) {
    return box->checkState() != Qt::Unchecked;
}
// Read-only because the arrows own the number: nothing reads typed text back into menuCount_ or
// startupMenu_.
QLineEdit* numberBox() {
    auto* e = new QLineEdit;
    e->setReadOnly(true);
    e->setMaximumWidth(48);
    e->setAlignment(Qt::AlignRight);
    return e;
}
QPushButton* arrow(const QString& text) {
    auto* b = new QPushButton(text);
    b->setFixedWidth(24);
    return b;
}
// Adding the three widgets to a layout already installed on w makes w their parent, so they are
// deleted with the row. The stretch keeps them together at the left.
QWidget* counterRow(QLineEdit* box, QPushButton* down, QPushButton* up) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(box);
    l->addWidget(down);
    l->addWidget(up);
    l->addStretch();
    return w;
}
} // namespace ppg

using ppg::arrow;
using ppg::counterRow;
using ppg::numberBox;

namespace {
// The position of an entry is the property value: selectionChanged and applyChanges pass the
// current index straight through, so entries must stay in numeric order from 0.
QComboBox* list(const QStringList& entries) {
    auto* c = new QComboBox;
    c->addItems(entries);
    return c;
}
const QStringList kAlignments = {QStringLiteral("0 - vbLeftJustify"), QStringLiteral("1 - vbRightJustify"),
                                 QStringLiteral("2 - vbCenter")};
} // namespace

// ShowColorDialog offers these as the custom colours, and their order here is the order of the
// slots they fill.
QList<QColor> ppgGeneral::standardPalette() {
    return {QColor(0, 0, 0),       QColor(0, 0, 128),   QColor(0, 128, 0),   QColor(0, 128, 128),
            QColor(128, 0, 0),     QColor(128, 0, 128), QColor(128, 128, 0), QColor(192, 192, 192),
            QColor(128, 128, 128), QColor(0, 0, 255),   QColor(0, 255, 0),   QColor(0, 255, 255),
            QColor(255, 0, 0),     QColor(255, 0, 255), QColor(255, 255, 0), QColor(255, 255, 255)};
}

ppgGeneral::ppgGeneral(QWidget* parent) : host::PropertyPage(parent) {
    setObjectName(QStringLiteral("ppgGeneral"));
    // Custom colours are static in QColorDialog, so they are set again before each dialog; the
    // loop stops at the shorter of the list and the available slots. Cancelling yields an invalid
    // QColor, which becomes nullopt so that the caller can keep the old colour.
    chooseColor_ = [this](const QColor& start, const QList<QColor>& custom) -> std::optional<QColor> {
        for (int i = 0; i < custom.size() && i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, custom[i]);
        const QColor c = QColorDialog::getColor(start, this);
        if (!c.isValid())
            return std::nullopt;
        return c;
    };

    cmbAppearance = list({QStringLiteral("0 - Flat"), QStringLiteral("1 - 3D")});
    cmbBorderStyle =
        list({QStringLiteral("0 - None"), QStringLiteral("1 - Fixed Single"), QStringLiteral("2 - Edged")});
    txtMaxMenus = numberBox();
    cmdMenusDown = arrow(QStringLiteral("<"));
    cmdMenusUp = arrow(QStringLiteral(">"));
    txtStartupMenu = numberBox();
    cmdStartMenusDown = arrow(QStringLiteral("<"));
    cmdStartMenusUp = arrow(QStringLiteral(">"));
    // One index ties together the frame, its button and swatch_: 0 to 2 are the button's back,
    // fore and gradient colours, 3 and 4 the item's back and fore colours. The layout,
    // selectionChanged and applyChanges rely on this numbering.
    for (int i = 0; i < 5; ++i) {
        picColor[i] = new QFrame;
        picColor[i]->setFrameShape(QFrame::Box);
        picColor[i]->setFixedSize(40, 18);
        // Makes the frame paint its Window palette colour, which is how setSwatch shows a colour.
        picColor[i]->setAutoFillBackground(true);
        cmdColor[i] = new QPushButton(QStringLiteral("..."));
        cmdColor[i]->setFixedWidth(28);
        connect(cmdColor[i], &QPushButton::clicked, this, [this, i] { cmdColor_Click(i); });
    }
    cmbGradientType = list({QStringLiteral("0 -  NoGradient"), QStringLiteral("1 -  Left2Right"),
                            QStringLiteral("2 - Right2Left"), QStringLiteral("3 - Top2Bottom"),
                            QStringLiteral("4 - Bottom2Top")});
    cmbHeight = list({QStringLiteral("0 - Low"), QStringLiteral("1 - High")});
    cmbIconAlignment = list({QStringLiteral("0 - Left Justify"), QStringLiteral("1 - Right Justify")});
    cmbCaptionAlignment = list(kAlignments);
    chkMenuCaptionBold = new QCheckBox(QStringLiteral("Caption Bol&d:"));
    chkButtonHideInSingleMenu = new QCheckBox(QStringLiteral("Hide Button in sin&gle menu:"));
    cmbItemAlignment = list(kAlignments);
    chkItemCaptionBold = new QCheckBox(QStringLiteral("C&aption Bold:"));
    chkOnlyFullItemsHit = new QCheckBox(QStringLiteral("Onl&y full items hit:"));
    chkOnlyFullItemsShow = new QCheckBox(QStringLiteral("Only full items sho&w:"));
    const QString sizes[4] = {QStringLiteral("1&6 x 16"), QStringLiteral("3&2 x 32"),
                              QStringLiteral("4&8 x 48"), QStringLiteral("6&4 x 64")};
    for (int i = 0; i < 4; ++i) {
        optIconSize[i] = new QRadioButton(sizes[i]);
        // Switching sizes emits toggled twice, once for the button going off, and only the one
        // going on sets iconSize_. Unlike clicked, toggled also fires for setChecked, so filled_
        // keeps selectionChanged from marking the page changed.
        connect(optIconSize[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            iconSize_ = static_cast<std::int16_t>(i);
            if (filled_)
                markChanged();
        });
    }
    chkAnimation = new QCheckBox(QStringLiteral("Scroll an&imations:"));
    chkSoundItemScroll = new QCheckBox(QStringLiteral("Sound by &scroll Itmes:"));
    chkSoundMenuOpen = new QCheckBox(QStringLiteral("Sound &by open menus:"));

    // Layout.
    auto labelled = [](QGridLayout* g, int row, const QString& text, QWidget* w, QWidget* extra = nullptr) {
        auto* label = new QLabel(text);
        label->setBuddy(w);
        g->addWidget(label, row, 0);
        g->addWidget(w, row, 1);
        if (extra)
            g->addWidget(extra, row, 2);
    };
    auto* bar = new QGroupBox(QStringLiteral("Appearance of MenuBar"));
    auto* gBar = new QGridLayout(bar);
    labelled(gBar, 0, QStringLiteral("Appeara&nce:"), cmbAppearance);
    labelled(gBar, 1, QStringLiteral("Bord&erStyle:"), cmbBorderStyle);
    labelled(gBar, 2, QStringLiteral("Ma&ximum Menus:"), counterRow(txtMaxMenus, cmdMenusDown, cmdMenusUp));
    labelled(gBar, 3, QStringLiteral("Start&up Menu:"),
             counterRow(txtStartupMenu, cmdStartMenusDown, cmdStartMenusUp));

    auto* button = new QGroupBox(QStringLiteral("MenuButton"));
    auto* gButton = new QGridLayout(button);
    labelled(gButton, 0, QStringLiteral("BackColo&r:"), picColor[0], cmdColor[0]);
    labelled(gButton, 1, QStringLiteral("&ForeColor:"), picColor[1], cmdColor[1]);
    labelled(gButton, 2, QStringLiteral("&GradientColor:"), picColor[2], cmdColor[2]);
    labelled(gButton, 3, QStringLiteral("Gradient&Type:"), cmbGradientType);
    labelled(gButton, 4, QStringLiteral("&Height:"), cmbHeight);
    labelled(gButton, 5, QStringLiteral("Icon Align&ment:"), cmbIconAlignment);
    labelled(gButton, 6, QStringLiteral("Capti&on Alignment:"), cmbCaptionAlignment);
    gButton->addWidget(chkMenuCaptionBold, 7, 0, 1, 3);
    gButton->addWidget(chkButtonHideInSingleMenu, 8, 0, 1, 3);

    auto* item = new QGroupBox(QStringLiteral("MenuItem"));
    auto* gItem = new QGridLayout(item);
    labelled(gItem, 0, QStringLiteral("Bac&kColor:"), picColor[3], cmdColor[3]);
    labelled(gItem, 1, QStringLiteral("Fore&Color:"), picColor[4], cmdColor[4]);
    labelled(gItem, 2, QStringLiteral("A&lignment:"), cmbItemAlignment);
    gItem->addWidget(chkItemCaptionBold, 3, 0, 1, 3);
    gItem->addWidget(chkOnlyFullItemsHit, 4, 0, 1, 3);
    gItem->addWidget(chkOnlyFullItemsShow, 5, 0, 1, 3);
    gItem->addWidget(new QLabel(QStringLiteral("IconSize")), 6, 0);
    auto* sizesRow = new QWidget;
    auto* sizesLayout = new QHBoxLayout(sizesRow);
    sizesLayout->setContentsMargins(0, 0, 0, 0);
    // Sharing sizesRow as parent makes the radio buttons exclusive among themselves, since Qt
    // groups them by parent widget.
    for (QRadioButton* o : optIconSize)
        sizesLayout->addWidget(o);
    gItem->addWidget(sizesRow, 7, 0, 1, 3);

    auto* effects = new QGroupBox(QStringLiteral("Effects"));
    auto* vEffects = new QVBoxLayout(effects);
    vEffects->addWidget(chkAnimation);
    vEffects->addWidget(chkSoundItemScroll);
    vEffects->addWidget(chkSoundMenuOpen);

    auto* grid = new QGridLayout(this);
    grid->addWidget(bar, 0, 0);
    grid->addWidget(effects, 1, 0);
    grid->addWidget(button, 0, 1, 2, 1);
    grid->addWidget(item, 0, 2, 2, 1);

    // Events: the developer's edits mark the page changed.
    for (QCheckBox* c :
         {chkAnimation, chkSoundMenuOpen, chkSoundItemScroll, chkMenuCaptionBold, chkButtonHideInSingleMenu,
          chkOnlyFullItemsHit, chkOnlyFullItemsShow, chkItemCaptionBold})
        connect(c, &QCheckBox::clicked, this, &ppgGeneral::markChanged);
    // activated, like clicked above, is emitted for the user's choice and not for setCurrentIndex
    // or setCheckState, so filling the page needs no guard here. It also comes when the user picks
    // the entry already shown.
    for (QComboBox* c : {cmbAppearance, cmbBorderStyle, cmbGradientType, cmbHeight, cmbIconAlignment,
                         cmbCaptionAlignment, cmbItemAlignment})
        connect(c, &QComboBox::activated, this, &ppgGeneral::markChanged);

    // Stops at 1. startupMenu_ is not lowered along with the count; applyChanges settles a start
    // menu that lies beyond it.
    connect(cmdMenusDown, &QPushButton::clicked, this, [this] {
        if (menuCount_ != 1) {
            --menuCount_;
            txtMaxMenus->setText(QString::number(menuCount_));
            markChanged();
            updateSingleMenuBox();
        }
    });
    connect(cmdMenusUp, &QPushButton::clicked, this, [this] {
        ++menuCount_;
        txtMaxMenus->setText(QString::number(menuCount_));
        markChanged();
        updateSingleMenuBox();
    });
    // The two arrows stop startupMenu_ at 1 and at the current menuCount_; at a limit a click
    // changes nothing and does not mark the page.
    connect(cmdStartMenusDown, &QPushButton::clicked, this, [this] {
        if (startupMenu_ > 1) {
            --startupMenu_;
            txtStartupMenu->setText(QString::number(startupMenu_));
            markChanged();
        }
    });
    connect(cmdStartMenusUp, &QPushButton::clicked, this, [this] {
        if (startupMenu_ < menuCount_) {
            ++startupMenu_;
            txtStartupMenu->setText(QString::number(startupMenu_));
            markChanged();
        }
    });
}

// Keeps the raw OleColor beside the displayed QColor. applyChanges writes the raw one, so a colour
// the user leaves alone goes back exactly as it was loaded.
void ppgGeneral::setSwatch(int index, OleColor colour) {
    swatch_[index] = colour;
    QPalette pal = picColor[index]->palette();
    pal.setColor(QPalette::Window, host::toQColor(colour));
    picColor[index]->setPalette(pal);
}

// The box can be ticked only with a single menu. Going from 1 to 2 clears the tick, and going back
// to 1 enables the box again but leaves it clear. setCheckState emits no clicked, so marking the
// page is left to the arrow handlers.
void ppgGeneral::updateSingleMenuBox() {
    chkButtonHideInSingleMenu->setEnabled(menuCount_ == 1);
    if (menuCount_ >= 2)
        chkButtonHideInSingleMenu->setCheckState(Qt::Unchecked);
}

void ppgGeneral::selectionChanged() {
    host::Dispatch& control = firstSelected();
    // Stays false until the icon size button is checked below, since that call runs the toggled
    // handler at once.
    filled_ = false;
    auto number = [&](const char* name) {
        return host::toLongValue(control.getProperty(QLatin1String(name)));
    };
    cmbAppearance->setCurrentIndex(static_cast<int>(number("Appearance")));
    cmbBorderStyle->setCurrentIndex(static_cast<int>(number("BorderStyle")));
    menuCount_ = static_cast<std::int16_t>(number("MaxMenus"));
    txtMaxMenus->setText(QString::number(menuCount_));
    startupMenu_ = static_cast<std::int16_t>(number("StartupMenu"));
    txtStartupMenu->setText(QString::number(startupMenu_));
    ppg::setCheckFromValue(chkAnimation, control.getProperty(QStringLiteral("Animation")));
    ppg::setCheckFromValue(chkSoundMenuOpen, control.getProperty(QStringLiteral("SoundMenuOpen")));
    ppg::setCheckFromValue(chkSoundItemScroll, control.getProperty(QStringLiteral("SoundItemScroll")));
    setSwatch(0, static_cast<OleColor>(number("ButtonBackColor")));
    setSwatch(1, static_cast<OleColor>(number("ButtonForeColor")));
    setSwatch(2, static_cast<OleColor>(number("ButtonGradientColor")));
    cmbGradientType->setCurrentIndex(static_cast<int>(number("ButtonGradientType")));
    cmbHeight->setCurrentIndex(static_cast<int>(number("ButtonHeight")));
    cmbIconAlignment->setCurrentIndex(static_cast<int>(number("ButtonIconAlignment")));
    cmbCaptionAlignment->setCurrentIndex(static_cast<int>(number("ButtonCaptionAlignment")));
    ppg::setCheckFromValue(chkMenuCaptionBold, control.getProperty(QStringLiteral("FontBoldButtonCaption")));
    ppg::setCheckFromValue(chkButtonHideInSingleMenu,
                           control.getProperty(QStringLiteral("ButtonHideInSingleMenu")));
    setSwatch(3, static_cast<OleColor>(number("ItemBackColor")));
    setSwatch(4, static_cast<OleColor>(number("ItemForeColor")));
    cmbItemAlignment->setCurrentIndex(static_cast<int>(number("ItemAlignment")));
    ppg::setCheckFromValue(chkOnlyFullItemsHit, control.getProperty(QStringLiteral("OnlyFullItemsHit")));
    ppg::setCheckFromValue(chkOnlyFullItemsShow, control.getProperty(QStringLiteral("OnlyFullItemsShow")));
    ppg::setCheckFromValue(chkItemCaptionBold, control.getProperty(QStringLiteral("FontBoldItemCaption")));
    iconSize_ = static_cast<std::int16_t>(number("ItemIconSize"));
    // iconSize_ indexes the four radio buttons, so a value outside 0 to 3 is raised as a host
    // error before it reaches the array.
    if (iconSize_ < 0 || iconSize_ > 3)
        throw host::HostError(host::HostError::NoSuchArrayElement,
                              QStringLiteral("Control array element '%1' doesn't exist").arg(iconSize_));
    optIconSize[iconSize_]->setChecked(true);
    filled_ = true;
    // Comes last because it needs the loaded menuCount_ and may clear the box filled from
    // ButtonHideInSingleMenu above: with 3 menus a stored tick is dropped from the page.
    updateSingleMenuBox();
}

// Writes every property on the page to the first selected control, whether or not it was edited.
void ppgGeneral::applyChanges() {
    // A start menu beyond the count falls back to 1, not to the last menu: with the count lowered
    // from 5 to 3 and a start of 4, 1 is written. This has to precede the StartupMenu write.
    if (startupMenu_ > menuCount_)
        startupMenu_ = 1;
    host::Dispatch& control = firstSelected();
    auto integer = [](int v) {
        return QVariant::fromValue<qint16>(static_cast<qint16>(v));
    };
    // Keeps the bits of the colour and reads them as signed, so one with the top bit set turns
    // negative: 0x8000000F becomes -2147483633.
    auto colour = [](OleColor v) {
        return QVariant::fromValue<qint32>(static_cast<qint32>(v));
    };
    control.setProperty(QStringLiteral("BorderStyle"), integer(cmbBorderStyle->currentIndex()));
    control.setProperty(QStringLiteral("Appearance"), integer(cmbAppearance->currentIndex()));
    // MaxMenus goes before StartupMenu, so the new count has been passed on when the start menu
    // arrives.
    control.setProperty(QStringLiteral("MaxMenus"), integer(menuCount_));
    control.setProperty(QStringLiteral("StartupMenu"), integer(startupMenu_));
    control.setProperty(QStringLiteral("Animation"), ppg::checkIsSet(chkAnimation));
    control.setProperty(QStringLiteral("SoundMenuOpen"), ppg::checkIsSet(chkSoundMenuOpen));
    control.setProperty(QStringLiteral("SoundItemScroll"), ppg::checkIsSet(chkSoundItemScroll));
    control.setProperty(QStringLiteral("ButtonBackColor"), colour(swatch_[0]));
    control.setProperty(QStringLiteral("ButtonForeColor"), colour(swatch_[1]));
    control.setProperty(QStringLiteral("ButtonGradientColor"), colour(swatch_[2]));
    control.setProperty(QStringLiteral("ButtonGradientType"), integer(cmbGradientType->currentIndex()));
    control.setProperty(QStringLiteral("ButtonHeight"), integer(cmbHeight->currentIndex()));
    control.setProperty(QStringLiteral("ButtonIconAlignment"), integer(cmbIconAlignment->currentIndex()));
    control.setProperty(QStringLiteral("ButtonCaptionAlignment"),
                        integer(cmbCaptionAlignment->currentIndex()));
    control.setProperty(QStringLiteral("FontBoldButtonCaption"), ppg::checkIsSet(chkMenuCaptionBold));
    control.setProperty(QStringLiteral("ButtonHideInSingleMenu"), ppg::checkIsSet(chkButtonHideInSingleMenu));
    control.setProperty(QStringLiteral("ItemBackColor"), colour(swatch_[3]));
    control.setProperty(QStringLiteral("ItemForeColor"), colour(swatch_[4]));
    control.setProperty(QStringLiteral("ItemAlignment"), integer(cmbItemAlignment->currentIndex()));
    control.setProperty(QStringLiteral("OnlyFullItemsHit"), ppg::checkIsSet(chkOnlyFullItemsHit));
    control.setProperty(QStringLiteral("OnlyFullItemsShow"), ppg::checkIsSet(chkOnlyFullItemsShow));
    control.setProperty(QStringLiteral("FontBoldItemCaption"), ppg::checkIsSet(chkItemCaptionBold));
    control.setProperty(QStringLiteral("ItemIconSize"), integer(iconSize_));
}

// A cancelled dialog hands back the swatch's own value, so setSwatch then repeats the colour
// already shown.
void ppgGeneral::cmdColor_Click(int index) {
    setSwatch(index, ShowColorDialog(swatch_[index]));
    markChanged();
}

// Cancelling returns start itself and not a value converted to QColor and back, so an OleColor
// that stands for a system colour is kept as such.
OleColor ppgGeneral::ShowColorDialog(OleColor start) {
    const std::optional<QColor> chosen = chooseColor_(host::toQColor(start), standardPalette());
    if (!chosen)
        return start;
    return host::fromQColor(*chosen);
}
