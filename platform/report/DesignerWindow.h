#pragma once
// The report designer behind the preview's edit button: shows the template's pages with their
// bands and objects, lets the user move and resize objects with the mouse, edit texts and
// properties, preview and save. The database password is never shown.

#include "platform/report/Template.h"

#include <functional>
#include <QDialog>

class QGraphicsScene;
class QGraphicsView;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

class Report;
class ObjectItem;

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    DesignerWindow(Report& report, QWidget* parent = nullptr);
    ~DesignerWindow() override;

    // What is selected: a page, a band or an object of a band, a query, a database, a variable.
    struct Selection {
        enum Kind { None, Page, Band, Object, Query, Database, Variable } kind = None;
        int page = -1, band = -1, object = -1, index = -1;
    };

    const ReportDefinition& definition() const { return def_; }
    bool isModified() const { return modified_; }
    // True when the designer handed its changes to the report (the preview must prepare anew).
    bool changedReport() const { return changedReport_; }

    void select(const Selection& selection);
    const Selection& selection() const { return selection_; }
    // The property rows shown now: (caption, value).
    QList<QPair<QString, QString>> properties() const;
    // Sets a property of the selection by caption; returns false (and tells why) when the value
    // is not valid.
    bool setProperty(const QString& caption, const QString& value);
    // Moves / resizes an object (millimetres, relative to its band), as the mouse does.
    void setObjectRect(int page, int band, int object, const QRectF& rect);

    bool save();
    void preview();

    // Seams for tests: messages and the question whether to save on closing (returns
    // QMessageBox::Save, Discard or Cancel).
    std::function<void(const QString&)> showMessage;
    std::function<int()> askSave;

    QGraphicsView* view(int page) const;

protected:
    void reject() override;

private:
    void buildTree();
    void buildScenes();
    void fillProperties();
    void markModified();
    void applyToReport();
    void message(const QString& text);
    void editObjectText(int page, int band, int object);

    friend class ObjectItem;

    Report& report_;
    ReportDefinition def_;
    ReportDefinition original_;
    Selection selection_;
    bool modified_ = false;
    bool changedReport_ = false;
    bool filling_ = false;

    QToolBar* toolBar = nullptr;
    QTreeWidget* treeObjects = nullptr;
    QTabWidget* tabPages = nullptr;
    QTableWidget* gridProperties = nullptr;
    QList<QGraphicsView*> views_;
};

} // namespace report
