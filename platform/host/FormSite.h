#pragma once
// The window that holds a control, as the control sees it through the host: load, close request
// (with a cancel flag) and key press events, visibility, window state, hiding and unloading, and
// whether it is an MDI form (a window whose client area is a QMdiArea).
//
// One FormSite belongs to each top-level window that asks for it (FormSite::of); it is a child of
// that window and watches its events. "Load" is the window's first show: a handler that hides the
// window during load keeps it from ever appearing (the hide takes effect as soon as the show has
// been handled, and the window is fully transparent meanwhile).

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace host {

class FormSite : public QObject {
    Q_OBJECT
public:
    // The site of a top-level window, created on first use; nullptr for nullptr.
    static FormSite* of(QWidget* window);

    QWidget* window() const { return window_; }
    bool isMdiForm() const;

    bool isVisible() const;
    void setVisible(bool visible);
    // The form's WindowState: 0 normal, 1 minimised, 2 maximised.
    int windowState() const;
    void setWindowState(int state);
    // Unload: a close request; the form closes unless a handler cancels.
    void unload();
    bool isLoaded() const { return loaded_; }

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
    explicit FormSite(QWidget* window);

    QPointer<QWidget> window_;
    bool loaded_ = false;
    bool inShow_ = false;
    bool hideAfterShow_ = false;
};

// Layered-window calls on any top-level window (the fader's window functions): a layered window
// shows at an opacity of 0..255.
bool isWindowLayered(const QWidget* window);
void setWindowLayered(QWidget* window, bool layered);
void setLayeredOpacity(QWidget* window, int alpha);
int layeredOpacity(const QWidget* window);

} // namespace host
