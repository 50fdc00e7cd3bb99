#pragma once
// Base of the program's own window controls: the lifecycle a host drives (new instance or load
// from the property store, save), the host's ambient values, and change notices by property name.

#include "platform/host/PropertyBag.h"

#include <QFont>
#include <QWidget>

namespace host {

// What the host tells a control about itself.
struct Ambient {
    QFont font;            // the container's font (the font of a new instance)
    bool userMode = true;  // running (true) or in a form designer (false)
    bool enabled = true;
    QString displayName;   // the control's name in its container
};

class Control : public QWidget {
    Q_OBJECT
public:
    explicit Control(QWidget* parent = nullptr) : QWidget(parent) {}

    const Ambient& ambient() const { return ambient_; }
    void setAmbient(const Ambient& ambient) { ambient_ = ambient; }

    // First placement: the control's own new-instance values.
    virtual void initProperties() = 0;
    // Loading from and saving to the host's property store.
    virtual void readProperties(const PropertyBag& bag) = 0;
    virtual void writeProperties(PropertyBag& bag) const = 0;

signals:
    // A property changed; the host saves the control when it next saves.
    void propertyChanged(const QString& name);

protected:
    void notifyChanged(const QString& name) { emit propertyChanged(name); }

private:
    Ambient ambient_;
};

} // namespace host
