#pragma once
// The report runner's form: a container of the report and of its export components, never shown.
// RaporGoster runs one whole report call on it; ListeyeBol splits the variable lists.

#include "platform/report/Export.h"
#include "platform/report/Report.h"

#include <QObject>
#include <QStringList>

class TFrmRapor : public QObject {
public:
    explicit TFrmRapor(QObject* owner = nullptr);
    ~TFrmRapor() override;

    // Runs the whole job: variables, template, database and query objects, then print or preview.
    // A failing step ends the call there; the failure is shown to the user (one message naming the
    // template and the cause) and the call returns as after success. Returns a constant empty text.
    const char* RaporGoster(const QString& TemplatePath, const QString& ConnectionString,
                            const QString& SqlText, const QString& HideEditButton, const QString& PrintDirect,
                            const QString& VariableNames, const QString& VariableValues);

    // Empties `list` and fills it from `text`: items parted by `delimiter` or blanks (code 1 to
    // 32), blanks around items dropped, a double-quoted item taken as it stands (two quotes inside
    // standing for one). `list` must not be null.
    static void ListeyeBol(QChar delimiter, const QString& text, QStringList* list);

    // Shows a failure of the call: one message box naming the template and the cause (on standard
    // error when there is no screen).
    static void showFailure(const QString& templatePath, const QString& cause);
    // Says that the user stopped the direct print and nothing was printed (likewise).
    static void showPrintStopped();

    // Components, in their order of creation.
    report::DotMatrixExport rpDotMatrixExport1;
    report::Report rpReport1;
    report::CsvExport rpCSVExport1;
    report::MailExport rpMailExport1;
    report::OdtExport rpODTExport1;
    report::OdsExport rpODSExport1;
    report::PdfExport rpPDFExport1;
    report::XmlExport rpXMLExport1;
    report::XlsExport rpXLSExport1;
    report::HtmlExport rpHTMLExport1;
    report::TextExport rpSimpleTextExport1;
    report::RtfExport rpRTFExport1;
    report::ImageExport rpTIFFExport1{report::ImageExport::Format::Tiff};
    report::ImageExport rpJPEGExport1{report::ImageExport::Format::Jpeg};
    report::ImageExport rpBMPExport1{report::ImageExport::Format::Bmp};
    report::ImageExport rpPNGExport1{report::ImageExport::Format::Png};
};
