#pragma once
// ucTransparency: the form fader. Dropped on a form (or an MDI form), it hides the form when the
// form loads and fades it in, and fades it out when the form is asked to close, by making the
// window layered and stepping its opacity from a 5 ms timer. With AutoClose it behaves as a splash
// screen: once faded in it waits SleepInterval milliseconds (on a timer: the form stays responsive),
// then fades out and unloads the form. On a child window of an MDI form it fades and hides that child
// window, never the main window.
//
// The fade-in ends fully opaque (255). A StepSize outside 1..254 is taken as the nearest of those
// when a fade runs. A close request that comes from the session ending is never cancelled: the form
// closes at once.

#include "platform/gdi/SurfaceControl.h"
#include "platform/host/FormSite.h"

#include <cstdint>
#include <functional>
#include <QPointer>
#include <QTimer>

class ucTransparency : public gdi::SurfaceControl {
    Q_OBJECT
public:
    explicit ucTransparency(QWidget* parent = nullptr);
    ~ucTransparency() override;

    void initProperties() override;
    void readProperties(const host::PropertyBag& bag) override;
    void writeProperties(host::PropertyBag& bag) const override;

    bool AutoClose() const { return autoClose_; }
    void setAutoClose(bool v);
    std::int32_t SleepInterval() const { return sleepInterval_; }
    void setSleepInterval(std::int32_t v);
    std::int32_t StepSize() const { return stepSize_; }
    void setStepSize(std::int32_t v);
    bool UnloadOnComplete() const { return unloadOnComplete_; }
    void setUnloadOnComplete(bool v);

    // Window functions on any window (a child window of an MDI form included).
    static bool isTransparent(QWidget* hWnd);
    static std::int32_t MakeOpaque(QWidget* hWnd);
    static std::int32_t MakeTransparent(QWidget* hWnd, std::int16_t iValue);

    // State, visible for tests: the opacity, the direction, the closing flag, the timers.
    std::int16_t opacity() const { return opacity_; }
    bool fadingIn() const { return fadingIn_; }
    bool closing() const { return closing_; }
    QTimer& tmrFade() { return tmrFade_; }
    QTimer& tmrPause() { return tmrPause_; }
    host::FormSite* attachedForm() const { return parent_; }
    // The fade timer's tick and the end of the splash pause (what the timers run).
    void tmrFade_Timer();
    void tmrPause_Timer();

    // Whether a close request comes from the session ending (asked of the application by default;
    // tests replace it).
    void setSessionEndingProbe(std::function<bool()> probe) { sessionEnding_ = std::move(probe); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void attach();
    void onParentLoad();
    void onParentQueryUnload(bool& cancel);
    void onParentKeyPress(int& keyAscii);
    void startFadeOut();
    int step() const;

    bool autoClose_ = false;
    std::int32_t sleepInterval_ = 0;
    std::int32_t stepSize_ = 5;
    bool unloadOnComplete_ = false;

    QPointer<host::FormSite> parent_;
    bool mdiParent_ = false;
    std::int16_t opacity_ = 0;
    bool fadingIn_ = true;
    bool closing_ = false;
    QTimer tmrFade_;
    QTimer tmrPause_;
    std::function<bool()> sessionEnding_;
};
