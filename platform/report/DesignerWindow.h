#pragma once
// The report designer behind the preview's edit button. It shows the template's pages with their
// bands and objects on a design view, a tree of everything the template holds and a property grid
// with every attribute of the selected thing (DesignerProperties.h). Objects (text, data field,
// expression, line, rectangle, picture), bands and variables are added and deleted; objects are
// moved and resized with the mouse or the arrow keys on a grid and aligned with each other. Every
// change can be undone and redone; a changed template asks before it is closed unsaved.
//
// Saving writes the template as it keeps itself: its own statements and variables, never those the
// caller set for the run, and never a password.

#include "platform/report/DesignerProperties.h"
#include "platform/report/FileFolder.h"
#include "platform/report/Template.h"

#include <functional>
#include <QDialog>

class QAction;
class QActionGroup;
class QComboBox;
class QGraphicsScene;
class QGraphicsView;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class QUndoStack;

namespace report {

class Report;
class BandItem;
class ObjectItem;
class DefinitionChange;

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    using Selection = DesignerSelection;
    // What a click on a band places: nothing (the pointer) or an object of that kind.
    enum class Tool { Pointer, Text, DataField, Expression, Line, Rect, Picture };
    enum class Alignment {
        Left,
        Right,
        Top,
        Bottom,
        HorizontalCenter,
        VerticalCenter,
        SameWidth,
        SameHeight
    };

    // Shows the report's prepared pages over the designer. The preview that opens the designer
    // hands in how it shows itself; a designer given none has no preview button.
    using PreviewOpener = std::function<void(Report& report, QWidget* parent)>;

    explicit DesignerWindow(Report& report, QWidget* parent = nullptr, PreviewOpener openPreview = {});
    ~DesignerWindow() override;

    const ReportDefinition& definition() const { return def_; }
    // True while the template has changes that are not saved.
    bool isModified() const;
    // True when the designer handed its changes to the report (the preview must prepare anew).
    bool changedReport() const { return changedReport_; }

    void select(const Selection& selection);
    const Selection& selection() const { return selection_; }
    // The objects selected on the design view (several, to align them).
    const QList<Selection>& selectedObjects() const { return selectedObjects_; }

    // The property rows shown now: (caption, value).
    QList<QPair<QString, QString>> properties() const;
    // Sets a property of the selection by caption; returns false (and tells why) when the value
    // is not valid.
    bool setProperty(const QString& caption, const QString& value);
    // Moves / resizes an object (millimetres, relative to its band), as the mouse does.
    void setObjectRect(int page, int band, int object, const QRectF& rect);

    // The tool the next click on a band uses.
    void setTool(Tool tool);
    Tool tool() const { return tool_; }
    // Places an object with its top-left corner at `at` (millimetres in the band). A text asks for
    // its content, a data field for its field, an expression for its expression; returns false
    // when the user cancels.
    bool addObject(Tool tool, int page, int band, QPointF at);
    // Adds a band of `type` to the current page, where bands of its type stand.
    void addBand(BandType type);
    void addVariable();
    // Deletes the selected objects, or else the selected band or variable.
    void deleteSelection();
    // Aligns the selected objects: edges and centres with the outermost, sizes with the current one.
    void align(Alignment how);
    // Moves the selected objects by (dx, dy) millimetres.
    void moveSelection(double dx, double dy);

    bool snapsToGrid() const { return snap_; }
    double gridStep() const { return gridStep_; }
    void setGrid(bool snap, double stepMm);
    // A length put on the grid (as it is when snapping is off).
    double snapped(double mm) const;

    QUndoStack* undoStack() const { return undo_; }

    bool save();
    // Hands the changes to the report, prepares it and shows it without the edit button.
    void preview();

    // Seams for tests: messages and the question whether to save on closing (returns
    // QMessageBox::Save, Discard or Cancel).
    std::function<void(const QString&)> showMessage;
    std::function<int()> askSave;

    QGraphicsView* view(int page) const;

    // Closes; asks first whether to save changes.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A state of the designer that undo and redo go back to.
    struct State {
        ReportDefinition definition;
        Selection selection;
        QList<Selection> selectedObjects;
    };

    void buildToolBars();
    void buildTree();
    void buildScenes();
    void syncScenes();
    void placeItems();
    void layoutScene(int page);
    void selectTreeItem();
    void fillProperties();
    void updateTitle();
    void message(const QString& text);
    int currentPage() const;

    // Records one undoable change: `edit` applied to a copy of the definition; afterwards
    // `selection` (and `selected` objects) are selected.
    void change(const QString& text, const std::function<void(ReportDefinition&)>& edit,
                const Selection& selection, const QList<Selection>& selected);
    void restore(const State& state);

    // Called by the design view's items.
    void objectClicked(int page, int band, int object);
    void sceneSelectionChanged(int page);
    void commitDrag(int page);
    void editObjectText(int page, int band, int object);
    void editLongProperty(int row);

    bool askText(const QString& title, const QString& label, QString* text, bool multiLine,
                 const QStringList& choices = {});
    QString uniqueName(const QString& prefix) const;
    void applyToReport();

    friend class ObjectItem;
    friend class BandItem;
    friend class DefinitionChange;

    Report& report_;
    PreviewOpener openPreview_;
    FileFolder folder_;
    ReportDefinition def_;
    ReportDefinition original_; // as the report had it when the designer opened or last saved
    Selection selection_;
    QList<Selection> selectedObjects_;
    bool changedReport_ = false;
    bool filling_ = false;
    Tool tool_ = Tool::Pointer;
    bool snap_ = true;
    double gridStep_ = 1;

    QUndoStack* undo_ = nullptr;
    QToolBar* toolBar = nullptr;
    QToolBar* toolBarNesneler = nullptr;
    QActionGroup* tools_ = nullptr;
    QComboBox* cmbIzgara = nullptr;
    QTreeWidget* treeObjects = nullptr;
    QTabWidget* tabPages = nullptr;
    QTableWidget* gridProperties = nullptr;
    QList<QGraphicsView*> views_;
    struct PageItems {
        QList<BandItem*> bands;
        QList<QList<ObjectItem*>> objects;
    };
    QList<PageItems> items_;
};

} // namespace report
