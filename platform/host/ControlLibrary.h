#pragma once
// A library of control classes that a host creates by class id ("Project.Class"), as a form designer
// places a control from its toolbox. A class's id is the "ClassID" entry of its Q_CLASSINFO; the host
// then reaches the new control through its meta-object (Dispatch).

#include "platform/host/Control.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace host {

class ControlLibrary : public QObject {
    Q_OBJECT
public:
    struct Class {
        const QMetaObject* meta;
        Control* (*create)(QWidget* parent);
    };
    template <class C> static Class classOf() {
        return {&C::staticMetaObject, [](QWidget* parent) -> Control* {
                    return new C(parent);
                }};
    }

    explicit ControlLibrary(QList<Class> classes, QObject* parent = nullptr)
        : QObject(parent), classes_(std::move(classes)) {}

    // The class ids, in the order the classes were given.
    Q_INVOKABLE QStringList classNames() const;
    // A new instance of the class, placed on `parent` for the first time (its new-instance values set
    // with `parent`'s font as the ambient font, in run mode); null for an id the library lacks.
    Q_INVOKABLE QWidget* createControl(const QString& classId, QWidget* parent);

private:
    QList<Class> classes_;
};

// The "ClassID" of a class's Q_CLASSINFO; empty when it has none.
QString classIdOf(const QMetaObject& meta);

} // namespace host
