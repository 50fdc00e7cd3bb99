#pragma once
// A button of the bars that stands for one control: it shows the control's caption, image, state and
// tooltip as they change, and runs the control's command when pressed (popups open their menu).

#include <QIcon>
#include <QPointer>
#include <QToolButton>

namespace commandbars {

class CommandBars;
class Control;

class CommandButton : public QToolButton {
    Q_OBJECT
public:
    enum Kind {
        Large,       // ribbon group: 32-pixel image above a caption of up to two lines
        Small,       // ribbon group: 16-pixel image beside the caption
        TabRow,      // the tab row's right end: the image alone when there is one, else the caption
        QuickAccess, // the quick access toolbar: the image alone (the toolbar's empty image if none)
        Plain,       // image and caption side by side (mini tool bar, backstage)
    };

    CommandButton(CommandBars* bars, Control* control, Kind kind, QWidget* parent, int emptyIconId = -1);
    Control* control() const { return control_; }
    Kind kind() const { return kind_; }
    // Takes the control's state and look afresh.
    void sync();

    // A caption of a large button broken over two lines at the blank nearest its middle.
    static QString wrapCaption(const QString& caption);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void pressed();
    void applyIcon();

    CommandBars* bars_;
    QPointer<Control> control_;
    Kind kind_;
    int emptyIconId_;
    QIcon normal_;
    QIcon faded_;
    bool hover_ = false;
};

} // namespace commandbars
