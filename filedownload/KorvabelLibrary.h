#pragma once
// The root object of libKorvabel.so: what a host finds when it loads the library by name. The
// library's classes and their identities are in the plug-in metadata (Korvabel.json); the host
// creates a control by class name and then reaches it through its meta-object.

#include <QObject>
#include <QStringList>

class QWidget;

namespace korvabel {

class KorvabelLibrary : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Tarvolin.Korvabel.ControlLibrary/1.0" FILE "Korvabel.json")
public:
    Q_INVOKABLE QStringList classNames() const;
    // A new instance of the class, placed on `parent` for the first time (its new-instance values
    // set); null for a class the library does not hold.
    Q_INVOKABLE QWidget* createControl(const QString& className, QWidget* parent);
};

} // namespace korvabel
