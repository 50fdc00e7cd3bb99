#pragma once
// The form designer's property-page protocol. The designer hands a page the controls selected in
// it (setSelectedControls), calls selectionChanged() when the page is shown or the selection
// changes, watches the page's changed flag to offer applying, and calls applyChanges() when the
// developer applies or confirms. A page reads and writes the controls through Dispatch; errors of a
// control (HostError) leave the call at that property and reach the designer.

#include "platform/host/Dispatch.h"

#include <QList>
#include <QWidget>

namespace host {

class PropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPage(QWidget* parent = nullptr) : QWidget(parent) {}

    // The page's caption in the designer's property-pages dialog.
    virtual QString caption() const = 0;

    // The controls selected in the designer; the page does not own them.
    void setSelectedControls(const QList<Dispatch*>& controls) { selected_ = controls; }
    const QList<Dispatch*>& selectedControls() const { return selected_; }

    bool changed() const { return changed_; }
    void setChanged(bool changed) {
        changed_ = changed;
        emit changedFlagSet(changed);
    }

    // Designer -> page.
    virtual void selectionChanged() = 0;
    virtual void applyChanges() = 0;

signals:
    // Every time the page sets its changed flag (the designer enables its Apply button on True).
    void changedFlagSet(bool changed);

protected:
    // The first selected control; HostError 91 when nothing is selected.
    Dispatch& firstSelected() const;

private:
    QList<Dispatch*> selected_;
    bool changed_ = false;
};

} // namespace host
