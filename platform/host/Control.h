#pragma once
// Base of the program's own window controls: the lifecycle a host drives (new instance or load
// from the property store, save), the host's ambient values, change notices by property name, and
// the host's wrapper of the control (position and size in twips, Align, the parent window).

#include "platform/host/OleColor.h"
#include "platform/host/PropertyBag.h"

#include <optional>
#include <QFont>
#include <QPointer>
#include <QWidget>

namespace host {

class FormSite;

// What the host tells a control about itself.
struct Ambient {
    QFont font;           // the container's font (the font of a new instance)
    bool userMode = true; // running (true) or in a form designer (false)
    bool enabled = true;
    QString displayName; // the control's name in its container
};

class Control : public QWidget {
    Q_OBJECT
public:
    // Docking of the control in its parent, as the host's wrapper numbers it.
    enum Align { AlignNone = 0, AlignTop = 1, AlignBottom = 2, AlignLeft = 3, AlignRight = 4 };

    explicit Control(QWidget* parent = nullptr) : QWidget(parent) {}

    const Ambient& ambient() const { return ambient_; }
    void setAmbient(const Ambient& ambient) { ambient_ = ambient; }

    // First placement: the control's own new-instance values.
    virtual void initProperties() = 0;
    // Loading from and saving to the host's property store.
    virtual void readProperties(const PropertyBag& bag) = 0;
    virtual void writeProperties(PropertyBag& bag) const = 0;

    // The host's wrapper: position and size in twips (15 twips a pixel; a size in twips is snapped
    // to whole pixels, as the window has whole pixels).
    int leftTwips() const;
    int topTwips() const;
    int widthTwips() const;
    int heightTwips() const;
    void setLeftTwips(double twips);
    void setTopTwips(double twips);
    void setWidthTwips(double twips);
    void setHeightTwips(double twips);

    // Align: a docked control follows its parent's size along the docked edge.
    int align() const { return align_; }
    void setAlign(int align);

    // The form that holds the control (the parent of the host's wrapper: the nearest top-level window
    // or child window of an MDI form above the control), with its events and services.
    FormSite* parentForm();

    // The BackColor of the form that holds the control: the form's "BackColor" property when it has
    // one, else its palette's window colour; nothing when the control has no parent.
    std::optional<OleColor> parentBackColor() const;

signals:
    // A property changed; the host saves the control when it next saves.
    void propertyChanged(const QString& name);

protected:
    void notifyChanged(const QString& name) { emit propertyChanged(name); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dock();

    Ambient ambient_;
    int align_ = AlignNone;
    QPointer<QWidget> dockedIn_;
};

} // namespace host
