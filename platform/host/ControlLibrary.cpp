/*
 * Creates controls by class id from a fixed list of classes, comparing ids exactly and taking the
 * first match.
 */
#include "platform/host/ControlLibrary.h"

#include <QMetaClassInfo>

namespace host {

QString classIdOf(const QMetaObject& meta) {
    const int i = meta.indexOfClassInfo("ClassID");
    return i < 0 ? QString() : QString::fromLatin1(meta.classInfo(i).value());
}

QStringList ControlLibrary::classNames() const {
    QStringList names;
    for (const Class& c : classes_)
        names << classIdOf(*c.meta);
    return names;
}

QWidget* ControlLibrary::createControl(const QString& classId, QWidget* parent) {
    for (const Class& c : classes_) {
        if (classIdOf(*c.meta) != classId)
            continue;
        Control* control = c.create(parent);
        Ambient ambient;
        ambient.font = parent ? parent->font() : control->font();
        // The ambient values go in before initProperties(), so that the control can take its
        // starting font from them.
        control->setAmbient(ambient);
        control->initProperties();
        return control;
    }
    return nullptr;
}

} // namespace host
