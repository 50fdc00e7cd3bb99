#pragma once
// Late-bound access to a control: reading and writing its properties and calling its methods by
// name, as a form designer's property pages do with the controls they edit.
//
// A property or method the object does not offer raises HostError 438; setting a property that the
// object offers read-only raises 387 in a form designer and 382 at run time (the control's ambient
// user mode; any other object counts as running); a value the object refuses raises the object's own
// error. QObjectDispatch adapts any QObject through its Q_PROPERTY and Q_INVOKABLE members (dynamic
// properties are not created: an undeclared name is a 438). An empty name reads the object's default
// member, the property its class names in Q_CLASSINFO("DefaultProperty", ...).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace host {

class Dispatch {
public:
    virtual ~Dispatch() = default;
    virtual QVariant getProperty(const QString& name) const = 0;
    virtual void setProperty(const QString& name, const QVariant& value) = 0;
    virtual QVariant call(const QString& method) = 0;
    // A method with arguments, and a read-only property that takes arguments (reached the same way).
    // Each argument is converted to the type of its parameter (13 when it cannot be); arguments the
    // member takes by reference come back in `arguments` as the member left them. The result is the
    // member's, invalid for a method without one. This default offers only calls without arguments.
    virtual QVariant invoke(const QString& member, QVariantList& arguments);
};

class QObjectDispatch : public Dispatch {
public:
    explicit QObjectDispatch(QObject* object) : object_(object) {}
    QObject* object() const { return object_; }

    QVariant getProperty(const QString& name) const override;
    void setProperty(const QString& name, const QVariant& value) override;
    QVariant call(const QString& method) override;
    QVariant invoke(const QString& member, QVariantList& arguments) override;

private:
    QPointer<QObject> object_;
};

// The name of a class's default member (Q_CLASSINFO "DefaultProperty"); empty when it has none.
QString defaultMember(const QMetaObject& meta);

} // namespace host
