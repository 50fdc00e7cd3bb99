#include "platform/host/Dispatch.h"

#include "platform/host/Control.h"
#include "platform/host/Errors.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace host {

QVariant QObjectDispatch::getProperty(const QString& name) const {
    if (!object_)
        throw HostError(HostError::ObjectNotSet, QStringLiteral("Object variable not set"));
    const int i = object_->metaObject()->indexOfProperty(name.toLatin1().constData());
    if (i < 0)
        throw notSupportedError(name);
    return object_->metaObject()->property(i).read(object_);
}

void QObjectDispatch::setProperty(const QString& name, const QVariant& value) {
    if (!object_)
        throw HostError(HostError::ObjectNotSet, QStringLiteral("Object variable not set"));
    const int i = object_->metaObject()->indexOfProperty(name.toLatin1().constData());
    if (i < 0)
        throw notSupportedError(name);
    QMetaProperty p = object_->metaObject()->property(i);
    if (!p.isWritable()) {
        const auto* control = qobject_cast<const Control*>(object_.data());
        throw readOnlyPropertyError(name, control ? control->ambient().userMode : true);
    }
    QVariant v = value;
    if (v.metaType() != p.metaType() && v.canConvert(p.metaType()))
        v.convert(p.metaType());
    if (!p.write(object_, v))
        throw HostError(380, QStringLiteral("Invalid property value"));
}

QVariant QObjectDispatch::call(const QString& method) {
    if (!object_)
        throw HostError(HostError::ObjectNotSet, QStringLiteral("Object variable not set"));
    if (!QMetaObject::invokeMethod(object_, method.toLatin1().constData(), Qt::DirectConnection))
        throw notSupportedError(method);
    return {};
}

} // namespace host
