#pragma once
// Lays out a report definition over its datasets into prepared pages: bands in their order, groups,
// detail bands over detail queries, texts fitted into their boxes (shrunk, broken, grown with the
// objects below moved down), bands that grow, bands that move to or run over onto the next page,
// page headers and footers, page numbers and the page count, sums (also split by a value).

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Template.h"

#include <functional>
#include <utility>
#include <vector>

namespace report {

struct NamedDataset {
    QString name;
    db::Recordset rows;
    // A detail query: `fetch` runs its statement with one value for each of `parameters` (fields of
    // the current row of the dataset `master`); the layout runs it again whenever that row changes.
    QString master;
    QStringList parameters;
    std::function<db::Recordset(const db::Params&)> fetch;
};

// Throws ReportError (an ExpressionError or TemplateError among them) naming the object at fault.
// Relative picture paths are taken from `templateFolder`.
PreparedReport layoutReport(const ReportDefinition& definition, std::vector<NamedDataset> datasets,
                            const QString& templateFolder);

// Breaks a text into the lines that fit `widthMm` in `font` (the layout's own measure), pieces
// of the text.
TextLines breakText(const QString& text, const FontSpec& font, double widthMm, bool wordWrap);
// The height of one line of `font`, in millimetres.
double lineHeightMm(const FontSpec& font);

} // namespace report
