#pragma once
// The attributes the report designer shows and edits. For each kind of thing a template holds (the
// report, a page, a band, an object, a query, a database, a variable) one table lists its
// attributes: the caption, how the value is edited, the object kinds or band types it applies to,
// and how it is read from and written into the definition. A new attribute of the format is one
// entry of its table (DesignerProperties.cpp).
//
// Values are shown the Turkish way: lengths in millimetres with a decimal comma, flags as
// "Evet"/"Hayır", choices by their Turkish names. The database password is never shown.

#include "platform/report/Template.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace report {

// What the designer has selected: the report itself, a page, a band or an object of a band, a
// query, a database, a variable.
struct DesignerSelection {
    enum Kind { None, Report, Page, Band, Object, Query, Database, Variable } kind = None;
    int page = -1, band = -1, object = -1, index = -1;
    bool operator==(const DesignerSelection&) const = default;

    static DesignerSelection ofObject(int page, int band, int object) {
        return {Object, page, band, object, -1};
    }
    static DesignerSelection ofBand(int page, int band) { return {Band, page, band, -1, -1}; }
};

// How a value is edited in the property grid.
enum class PropertyEditor {
    Text,     // one line of text
    LongText, // text that may run over several lines (a text's content, a statement)
    Choice,   // one of `choices` (or, when `freeChoice`, any text)
    ReadOnly,
};

struct PropertyRow {
    QString caption;
    QString value;
    PropertyEditor editor = PropertyEditor::Text;
    QStringList choices;
    bool freeChoice = false;
};

// The rows of the selected thing, in the order of its table. Empty when the selection does not
// name an existing thing.
QList<PropertyRow> propertyRows(const ReportDefinition& definition, const DesignerSelection& selection);

enum class PropertyResult { Set, Refused, Unknown };
// Sets the attribute with `caption` of the selected thing from the text `value`: Set, Refused when
// the value is not valid for it (the definition is then unchanged), or Unknown when the selected
// thing has no such attribute or cannot be changed there.
PropertyResult setPropertyValue(ReportDefinition& definition, const DesignerSelection& selection,
                                const QString& caption, const QString& value);

// The band types by their Turkish names ("Ana veri"...), in their order on a page.
QString bandTypeCaption(BandType type);

// Lengths as the designer writes and reads them: millimetres with a decimal comma.
QString lengthText(double millimetres);
bool parseLength(const QString& text, double* millimetres);

// The connection text with its password hidden.
QString maskedConnection(const QString& text);

// The object at a selection; nullptr when it names none.
const ViewObject* selectedObject(const ReportDefinition& definition, const DesignerSelection& selection);
const Band* selectedBand(const ReportDefinition& definition, const DesignerSelection& selection);

} // namespace report
