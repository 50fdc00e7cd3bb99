#pragma once
// The ribbon: a title row with the quick access toolbar and the window's caption, a tab row with the
// system button, the tabs and the right-aligned tab-row controls, and the group area of the selected
// tab (its groups side by side, each with large and small buttons and its caption below).
//
// Minimised, the ribbon shows only its title and tab rows; choosing a tab then drops its groups down
// as a popup until a command is chosen or the pointer clicks elsewhere.
//
// The system button opens its popup, the backstage view, over the whole host window.
//
// Every control of the ribbon is reached by keyboard through its key tips (KeyTips.h): Alt, then a
// tip or the arrows; the system button's access key opens the backstage view.

#include "platform/commandbars/Control.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMenu;
class QStackedWidget;
class QVBoxLayout;

namespace commandbars {

class BackstageView;
class CommandBars;
class CommandButton;
class KeyTips;
class RibbonBar;

enum class SystemButtonStyle {
    Automatic,   // the look decides: a round button with the image, or a coloured caption tab
    CaptionOnly, // always the coloured caption tab
};

class SystemButton : public QToolButton {
    Q_OBJECT
public:
    explicit SystemButton(RibbonBar* ribbon);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    int iconId() const { return iconId_; }
    void setIconId(int id);
    SystemButtonStyle buttonStyle() const { return style_; }
    void setButtonStyle(SystemButtonStyle style);
    // Whether it is drawn as the round button (Automatic style under a look that asks for it).
    bool isRound() const;

    // The backstage view it opens. Setting another view discards the earlier one after taking its
    // pages out of it (they stay alive, hidden and without a parent, for the new view).
    BackstageView* popup() const;
    void setPopup(BackstageView* view);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void sync();
    RibbonBar* ribbon_;
    QString caption_;
    int iconId_ = 0;
    SystemButtonStyle style_ = SystemButtonStyle::Automatic;
    QPointer<BackstageView> popup_;
    bool hover_ = false;
};

class RibbonGroup : public QObject {
    Q_OBJECT
public:
    RibbonGroup(int id, const QString& caption, QObject* parent);
    int id() const { return id_; }
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    Controls& controls() { return *controls_; }

signals:
    void captionChanged();

private:
    int id_;
    QString caption_;
    Controls* controls_;
};

class RibbonTab : public QObject {
    Q_OBJECT
public:
    RibbonTab(int id, const QString& caption, QObject* parent);
    int id() const { return id_; }
    void setId(int id) { id_ = id; }
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    // Blank pixels left and right of the caption on the tab.
    int padding() const { return padding_; }
    void setPadding(int pixels);
    RibbonGroup* addGroup(const QString& caption, int id);
    const QList<RibbonGroup*>& groups() const { return groups_; }
    QWidget* page() const { return page_; }

signals:
    void changed();

private:
    friend class RibbonBar;
    int id_;
    QString caption_;
    int padding_ = 0;
    QList<RibbonGroup*> groups_;
    QPointer<QWidget> page_; // the tab's group area, made by the ribbon
};

class RibbonBar : public QWidget {
    Q_OBJECT
    // Set by the look's style sheet.
    Q_PROPERTY(bool orbSystemButton READ orbSystemButton WRITE setOrbSystemButton)
    Q_PROPERTY(QColor orbColor READ orbColor WRITE setOrbColor)
    Q_PROPERTY(QColor orbGlowColor READ orbGlowColor WRITE setOrbGlowColor)
public:
    RibbonBar(CommandBars* bars, const QString& title, QWidget* parent);
    ~RibbonBar() override;

    CommandBars* commandBars() const { return bars_; }
    QString title() const { return title_; }
    SystemButton* systemButton() const { return systemButton_; }

    RibbonTab* insertTab(int index, const QString& caption, int id = 0);
    int tabCount() const { return static_cast<int>(tabs_.size()); }
    RibbonTab* tab(int index) const { return tabs_.value(index); }
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);

    // The controls of the tab row (those flagged RightAlign stand at its right end).
    Controls& controls() { return *tabRowControls_; }
    Controls& quickAccessControls() { return *quickAccess_; }
    // The image a quick access control without an image of its own shows.
    int quickAccessEmptyIconId() const { return emptyIconId_; }
    void setQuickAccessEmptyIconId(int id);
    // The controls the quick access toolbar had when its customisation was first offered.
    void rememberQuickAccessDefaults();
    void resetQuickAccess();

    bool isMinimized() const { return minimized_; }
    void setMinimized(bool on);
    bool isAnimationEnabled() const { return animation_; }
    void setAnimationEnabled(bool on) { animation_ = on; }
    // The pixel height of the ribbon's font; 0 is the application's font.
    int fontHeight() const { return fontHeight_; }
    void setFontHeight(int pixels);
    // Whether the title row shows the window's caption.
    bool showsCaption() const { return showCaption_; }
    void setShowCaption(bool on);

    // The backstage view of the system button over the host window.
    void showBackstage();
    void hideBackstage();
    bool isBackstageVisible() const;

    // Lays out the rows again (after a change of the look or of the font).
    void relayout();

    // The widgets, for the host's own use and for tests.
    QList<CommandButton*> buttons(int id) const;
    CommandButton* button(const Control* control) const;
    QToolButton* tabButton(int index) const { return tabButtons_.value(index); }
    QToolButton* quickAccessMenuButton() const { return qatMenuButton_; }
    QWidget* groupArea() const;
    QWidget* pagePopup() const;
    KeyTips* keyTips() const { return keyTips_; }

    bool orbSystemButton() const { return orb_; }
    void setOrbSystemButton(bool on);
    QColor orbColor() const { return orbColor_; }
    void setOrbColor(const QColor& c);
    QColor orbGlowColor() const { return orbGlow_; }
    void setOrbGlowColor(const QColor& c);

signals:
    void minimizedChanged(bool minimized);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class KeyTips;
    friend class SystemButton;
    void rebuildTabRow();
    void rebuildQuickAccess();
    void rebuildPage(RibbonTab* tab);
    void placeSystemButton();
    void tabClicked(int index);
    void showPagePopup(int index);
    void closePagePopup();
    void fillQuickAccessMenu(QMenu* menu);
    CommandButton* makeButton(Control* control, int kind, QWidget* parent);

    CommandBars* bars_;
    QString title_;
    SystemButton* systemButton_;
    QList<RibbonTab*> tabs_;
    int current_ = -1;
    Controls* tabRowControls_;
    Controls* quickAccess_;
    QList<Control*> quickAccessDefaults_;
    bool quickAccessDefaultsKept_ = false;
    int emptyIconId_ = -1;
    bool minimized_ = false;
    bool animation_ = false;
    int fontHeight_ = 0;
    bool showCaption_ = true;
    bool orb_ = false;
    QColor orbColor_{40, 90, 170};
    QColor orbGlow_{150, 200, 255};

    QVBoxLayout* rows_;
    QWidget* titleRow_;
    QHBoxLayout* titleLayout_;
    QWidget* orbSpaceTitle_;
    QWidget* quickAccessBox_;
    QHBoxLayout* quickAccessLayout_;
    QToolButton* qatMenuButton_;
    QLabel* caption_;
    QWidget* tabRow_;
    QHBoxLayout* tabLayout_;
    QWidget* orbSpaceTabs_;
    QList<QToolButton*> tabButtons_;
    QList<CommandButton*> tabRowButtons_;
    QList<CommandButton*> quickAccessButtons_;
    QStackedWidget* pages_;
    QWidget* popup_ = nullptr; // the minimised ribbon's drop-down
    int popupIndex_ = -1;
    KeyTips* keyTips_;
};

} // namespace commandbars
