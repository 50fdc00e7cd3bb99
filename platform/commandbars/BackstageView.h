#pragma once
// The backstage view: the full-window page that the ribbon's system button opens. A navigation column
// at the left holds its tabs (each showing a page at the right) and its commands, which Tab reaches
// and Space presses; the arrow at its top, the Escape key and every command close the view. While
// it shows, Tab and Shift+Tab go round its own controls (the tabs, the commands, the page shown),
// and Escape closes it wherever the focus is.
//
// Pages are windows of the host's own that the view shows while it lives; releasePages() hands them
// back (hidden and without a parent) so that a new view can take them.

#include "platform/commandbars/Control.h"

#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace commandbars {

class CommandBars;

class BackstageView : public QWidget {
    Q_OBJECT
public:
    explicit BackstageView(CommandBars* bars);
    ~BackstageView() override;

    // A tab that shows `page`; the page becomes a child of the view.
    Control* addTab(int id, const QString& caption, QWidget* page);
    // A command; choosing it closes the view and runs the command.
    Control* addCommand(int id, const QString& caption);
    Controls& controls() { return *controls_; }
    QWidget* page(const Control* tab) const;

    Control* defaultTab() const { return default_; }
    void setDefaultTab(Control* tab);
    Control* currentTab() const { return current_; }
    void setCurrentTab(Control* tab);
    QPushButton* button(const Control* control) const;

    // Shows the view over the whole of `window` on its default tab.
    void openOver(QWidget* window);
    void closeView();
    // Gives the pages back: hidden, without a parent, no longer shown by this view.
    void releasePages();

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* addItem(Control* control, bool isTab);

    CommandBars* bars_;
    Controls* controls_;
    QWidget* nav_;
    QVBoxLayout* navLayout_;
    QStackedWidget* pages_;
    QList<QPair<QPointer<Control>, QPointer<QWidget>>> tabPages_;
    QList<QPair<Control*, QPushButton*>> buttons_;
    QPointer<Control> default_;
    QPointer<Control> current_;
    QPointer<QWidget> window_;
};

// A button of a backstage page: an image with a caption under it (Tile), or an image at the left of
// a bold title and a grey description that wraps (Wide).
class BackstageButton : public QToolButton {
    Q_OBJECT
public:
    enum Look { Tile, Wide };
    explicit BackstageButton(QWidget* parent = nullptr, Look look = Tile);

    Look look() const { return look_; }
    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString description() const { return description_; }
    void setDescription(const QString& text);
    void setImage(const QPixmap& image);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return look_ == Wide; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect descriptionRect(int width) const;
    Look look_;
    QString title_;
    QString description_;
    QPixmap image_;
    bool hover_ = false;
};

} // namespace commandbars
