/*
 * Reaches an object's properties and methods by name through Qt's meta-object system. Each
 * operation first checks that the object still exists, as the QPointer turns null when it is
 * deleted, then looks the name up and raises a HostError if nothing fits. Property values are
 * converted to the declared type before writing. invoke() builds the raw argument array that Qt's
 * generated code expects, while call() leaves the lookup to Qt and returns no result.
 */
#include "platform/host/Dispatch.h"

#include "platform/host/Control.h"
#include "platform/host/Errors.h"

#include <QMetaClassInfo>
#include <QMetaMethod>
#include <QMetaProperty>
#include <vector>

namespace host {

namespace {

// The type in which a parameter receives its argument. A parameter taken by reference has no meta
// type of its own: it is the type it refers to, found by its name (the argument's own type when that
// is the one named).
QMetaType parameterType(const QMetaMethod& method, int i, const QVariant& argument) {
    // For a parameter declared as "Foo&" the name is cut to "Foo" and looked up. The argument's
    // own type is compared first, which saves the lookup; a name Qt does not know gives an invalid
    // type, which invoke() reports as a mismatch.
    const QMetaType type = method.parameterMetaType(i);
    QByteArray name = method.parameterTypeName(i);
    if (type.isValid() || !name.endsWith('&'))
        return type;
    name.chop(1);
    if (name == argument.metaType().name())
        return argument.metaType();
    return QMetaType::fromName(name);
}

} // namespace

QVariant QObjectDispatch::getProperty(const QString& name) const {
    if (!object_)
        throw HostError(HostError::ObjectNotSet, QStringLiteral("Object variable not set"));
    const QString member = name.isEmpty() ? defaultMember(*object_->metaObject()) : name;
    const int i = object_->metaObject()->indexOfProperty(member.toLatin1().constData());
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
        // The error depends on the mode: a Control tells its own, and any other object counts as
        // running.
        const auto* control = qobject_cast<const Control*>(object_.data());
        throw readOnlyPropertyError(name, control ? control->ambient().userMode : true);
    }
    QVariant v = value;
    // A value that cannot be converted is passed on unchanged, and write() decides whether to
    // refuse it.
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

QVariant Dispatch::invoke(const QString& member, QVariantList& arguments) {
    if (!arguments.isEmpty())
        throw notSupportedError(member);
    return call(member);
}

QVariant QObjectDispatch::invoke(const QString& member, QVariantList& arguments) {
    if (!object_)
        throw HostError(HostError::ObjectNotSet, QStringLiteral("Object variable not set"));
    const QMetaObject* meta = object_->metaObject();
    const QByteArray name = member.toLatin1();
    QMetaMethod method;
    // The search runs from the last index down, so a method of the derived class is found before
    // one of the same name in a base class. Name and number of arguments decide, not their types:
    // of two overloads with equally many parameters, the one declared later is taken.
    for (int i = meta->methodCount() - 1; i >= 0 && !method.isValid(); --i) {
        const QMetaMethod m = meta->method(i);
        if (m.access() == QMetaMethod::Public && m.methodType() != QMetaMethod::Signal &&
            m.methodType() != QMetaMethod::Constructor && m.name() == name &&
            m.parameterCount() == arguments.size())
            method = m;
    }
    if (!method.isValid())
        throw notSupportedError(member);

    // Each argument is held in its parameter's type; the member reads (and, by reference, writes) it there.
    const int count = method.parameterCount();
    // Sized once and not grown afterwards, because argv keeps pointers into these variants until
    // the call is over.
    std::vector<QVariant> values(static_cast<size_t>(count));
    std::vector<void*> argv(static_cast<size_t>(count) + 1, nullptr);
    for (int i = 0; i < count; ++i) {
        QVariant& value = values[static_cast<size_t>(i)];
        // This is a copy, so the caller's arguments stay as they were if a later one fails to
        // convert.
        value = arguments.at(i);
        const QMetaType type = parameterType(method, i, value);
        if (!type.isValid() || (value.metaType() != type && !value.convert(type)))
            throw HostError(HostError::TypeMismatch,
                            QStringLiteral("Type mismatch: argument %1 of %2").arg(i + 1).arg(member));
        // Slot 0 belongs to the result, so the argument at index 0 goes into slot 1. The slot for
        // the result stays null for a void method.
        argv[static_cast<size_t>(i) + 1] = value.data();
    }
    QVariant result;
    if (method.returnMetaType().isValid() && method.returnMetaType().id() != QMetaType::Void) {
        // The result variant is built with the return type first, giving the method a constructed
        // value to assign to.
        result = QVariant(method.returnMetaType());
        argv[0] = result.data();
    }
    QMetaObject::metacall(object_, QMetaObject::InvokeMetaMethod, method.methodIndex(), argv.data());
    // Only reference parameters are copied back, in the parameter's type: an argument given as
    // text to an "int&" parameter returns as an int.
    for (int i = 0; i < count; ++i)
        if (method.parameterTypeName(i).endsWith('&'))
            arguments[i] = values[static_cast<size_t>(i)];
    return result;
}

QString defaultMember(const QMetaObject& meta) {
    const int i = meta.indexOfClassInfo("DefaultProperty");
    return i < 0 ? QString() : QString::fromLatin1(meta.classInfo(i).value());
}

} // namespace host
