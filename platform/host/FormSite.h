#pragma once
// The form that holds a control, as the control sees it through the host: load, close request
// (with a cancel flag) and key press events, visibility, window state, moving with the pointer,
// hiding and unloading, and whether it is an MDI form (a window whose client area is a QMdiArea).
//
// A form is a top-level window or a child window of an MDI form (the widget that a QMdiSubWindow
// shows). The form that holds a control is the nearest such widget above it, so a control on a
// note form inside the main window acts on that child window, never on the main window. The window
// that the user sees of a form, its frame, is the form itself for a top-level window and its
// QMdiSubWindow for a child window: visibility, window state, opacity, moving and unloading act on
// the frame; load, close request and key press events are the form's own.
//
// One FormSite belongs to each form that asks for it (FormSite::of); it is a child of that form and
// watches its events. "Load" is the form's first show: a handler that hides the form during load
// keeps it from ever appearing (the hide takes effect as soon as the show has been handled, and the
// frame is fully transparent meanwhile).

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace host {

// The form that holds `widget`: the widget itself when it is a form, else its nearest ancestor that
// is one; nullptr for nullptr.
QWidget* formOf(QWidget* widget);

// The window that frames `form`: its QMdiSubWindow for a child window of an MDI form, else the form
// itself; nullptr for nullptr.
QWidget* frameOf(QWidget* form);

class FormSite : public QObject {
    Q_OBJECT
public:
    // The site of the form that holds `widget`, created on first use; nullptr for nullptr.
    static FormSite* of(QWidget* widget);

    // The form, and the window that frames it (its QMdiSubWindow for a child window of an MDI form).
    QWidget* window() const { return form_; }
    QWidget* frame() const;
    bool isMdiForm() const;
    bool isMdiChild() const;

    bool isVisible() const;
    void setVisible(bool visible);
    // The form's WindowState: 0 normal, 1 minimised, 2 maximised.
    int windowState() const;
    void setWindowState(int state);
    // Unload: a close request; the form closes unless a handler cancels.
    void unload();
    bool isLoaded() const { return loaded_; }
    // Moves the frame with the pointer, pressed at `globalPos`, until the left button is released:
    // the window system's own move for a top-level window where it offers one, else the frame
    // follows the pointer moves (which no widget receives meanwhile).
    void beginMove(const QPoint& globalPos);

signals:
    void loaded();
    // Close request (whatever its origin); set cancel to keep the form open.
    void queryUnload(bool& cancel);
    // A character key that reached the form (plain forms only); keyAscii may be changed.
    void keyPress(int& keyAscii);
    void resized();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FormSite(QWidget* form);

    QPointer<QWidget> form_;
    bool loaded_ = false;
    bool inShow_ = false;
    bool hideAfterShow_ = false;
};

// Layered-window calls on a window (the fader's window functions): a layered window shows at an
// opacity of 0..255. A child window of an MDI form is layered through an opacity effect.
bool isWindowLayered(const QWidget* window);
void setWindowLayered(QWidget* window, bool layered);
void setLayeredOpacity(QWidget* window, int alpha);
int layeredOpacity(const QWidget* window);

} // namespace host
