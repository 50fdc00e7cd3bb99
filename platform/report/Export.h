#pragma once
// Export filters: each writes a prepared report into a file of its format. The report runner's
// form owns one filter per format with its settings; the preview offers every filter the report
// has.

#include "platform/report/Errors.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/WorkProgress.h"

#include <QString>
#include <QStringList>

namespace report {

class ExportFilter {
public:
    virtual ~ExportFilter() = default;
    // The caption of the format in the preview's export menu.
    virtual QString name() const = 0;
    // The file name suffix, without the dot.
    virtual QString suffix() const = 0;
    QString fileFilter() const { return name() + QStringLiteral(" (*.") + suffix() + QLatin1Char(')'); }
    // Writes the file; throws ReportError naming the file and the cause. A filter that writes one
    // file per page writes "name_1.ext", "name_2.ext"... when there is more than one page. Every
    // file is written whole or none is: a failure leaves no file of the export and the files that
    // stood at their names as they were. Running out of memory throws ExportMemoryError.
    // `progress` hears of every page; when it throws WorkCancelled, that passes on and no file is
    // left either.
    void exportTo(const PreparedReport& report, const QString& path, WorkProgress& progress) const;
    void exportTo(const PreparedReport& report, const QString& path) const {
        exportTo(report, path, unwatched());
    }
    // The files an export to `path` of `pageCount` pages writes: `path` itself, or one a page.
    virtual QStringList filesOf(const QString& path, int pageCount) const {
        Q_UNUSED(pageCount);
        return {path};
    }

    bool useFileCache = true;
    bool showProgress = true;
    // The preview asks for the export's options (the pages) before it exports.
    bool showExportDialog = false;

protected:
    // The format's own writing, telling `progress` of every page.
    virtual void write(const PreparedReport& report, const QString& path, WorkProgress& progress) const = 0;
};

// An export that ran out of memory; the message names the file and says so.
class ExportMemoryError : public ReportError {
    using ReportError::ReportError;
};

class PdfExport : public ExportFilter {
public:
    QString name() const override { return QStringLiteral("PDF dosyası"); }
    QString suffix() const override { return QStringLiteral("pdf"); }

    bool printOptimized = false;
    bool outline = false; // the report's outline as PDF bookmarks
    bool background = false;
    bool htmlTags = true;
    QString author = QStringLiteral("Rapor");
    QString subject = QStringLiteral("Rapor PDF export");
    QString creator = QStringLiteral("Tarvolin Rapor");

protected:
    void write(const PreparedReport& report, const QString& path, WorkProgress& progress) const override;
};

class HtmlExport : public ExportFilter {
public:
    QString name() const override { return QStringLiteral("HTML dosyası"); }
    QString suffix() const override { return QStringLiteral("html"); }

    bool fixedWidth = true;
    bool background = false;
    bool centered = false;
    bool emptyLines = true;

protected:
    void write(const PreparedReport& report, const QString& path, WorkProgress& progress) const override;
};

// Plain text: the pages laid on a grid of characters, pages parted by form feeds.
class TextExport : public ExportFilter {
public:
    QString name() const override { return QStringLiteral("Düz metin dosyası"); }
    QString suffix() const override { return QStringLiteral("txt"); }
    QString toText(const PreparedReport& report, WorkProgress& progress = unwatched()) const;
    // The text of one page (without the form feed that parts it from the one before).
    QString pageText(const PreparedReport& report, int pageIndex) const;

    bool frames = false;     // draw frames with -, | and +
    bool emptyLines = false; // keep empty lines
    bool oemCodepage = false;

protected:
    void write(const PreparedReport& report, const QString& path, WorkProgress& progress) const override;
};

class CsvExport : public ExportFilter {
public:
    QString name() const override { return QStringLiteral("CSV dosyası"); }
    QString suffix() const override { return QStringLiteral("csv"); }

    QString separator = QStringLiteral(";");
    bool oemCodepage = false;

protected:
    void write(const PreparedReport& report, const QString& path, WorkProgress& progress) const override;
};

class RtfExport : public ExportFilter {
public:
    QString name() const override { return QStringLiteral("RTF belgesi"); }
    QString suffix() const override { return QStringLiteral("rtf"); }

    bool wysiwyg = true;
    bool suppressPageHeadersFooters = false;
    QString creator = QStringLiteral("Tarvolin Rapor");

protected:
    void write(const PreparedReport& report, const QString& path, WorkProgress& progress) const override;
};

class OdtExport : public ExportFilter {
public:
    QString name() const override { return QStringLiteral("OpenDocument metin belgesi"); }
    QString suffix() const override { return QStringLiteral("odt"); }

    bool background = true;
    bool emptyLines = true;
    bool suppressPageHeadersFooters = false;
    QString creator = QStringLiteral("Rapor");

protected:
    void write(const PreparedReport& report, const QString& path, WorkProgress& progress) const override;
};

class OdsExport : public ExportFilter {
public:
    QString name() const override { return QStringLiteral("OpenDocument hesap tablosu"); }
    QString suffix() const override { return QStringLiteral("ods"); }

    bool background = true;
    bool emptyLines = true;
    bool suppressPageHeadersFooters = false;
    QString creator = QStringLiteral("Rapor");

protected:
    void write(const PreparedReport& report, const QString& path, WorkProgress& progress) const override;
};

// The binary spreadsheet format (BIFF8 in a compound document).
class XlsExport : public ExportFilter {
public:
    QString name() const override { return QStringLiteral("Excel tablosu"); }
    QString suffix() const override { return QStringLiteral("xls"); }

    bool asText = false; // numbers and dates as text
    bool background = true;
    bool fastExport = true;
    bool pageBreaks = true;
    bool emptyLines = true;
    bool suppressPageHeadersFooters = false;

protected:
    void write(const PreparedReport& report, const QString& path, WorkProgress& progress) const override;
};

// The XML spreadsheet format ("XML Spreadsheet 2003").
class XmlExport : public ExportFilter {
public:
    QString name() const override { return QStringLiteral("XML hesap tablosu"); }
    QString suffix() const override { return QStringLiteral("xml"); }

    bool background = true;
    bool emptyLines = true;
    bool suppressPageHeadersFooters = false;
    QString creator = QStringLiteral("Rapor");

protected:
    void write(const PreparedReport& report, const QString& path, WorkProgress& progress) const override;
};

// Pictures of the pages: BMP, JPEG, PNG or TIFF.
class ImageExport : public ExportFilter {
public:
    enum class Format { Bmp, Jpeg, Png, Tiff };
    explicit ImageExport(Format format) : format_(format) {}
    QString name() const override;
    QString suffix() const override;
    QStringList filesOf(const QString& path, int pageCount) const override;

    double dpi = 150;
    int jpegQuality = 90;

protected:
    void write(const PreparedReport& report, const QString& path, WorkProgress& progress) const override;

private:
    Format format_;
};

// The file names a one-file-per-page filter writes for `pageCount` pages.
QStringList pageFileNames(const QString& path, int pageCount);

// Sending by e-mail: writes the report as PDF into a new folder that only the user may enter (in
// the user's runtime folder), hands it to the desktop's mail program (xdg-email) and keeps it
// until the application ends, which removes it. Returns the PDF's path. Throws ReportError (and
// WorkCancelled from `progress` while the PDF is written: nothing is then handed over).
class MailExport {
public:
    QString send(const PreparedReport& report, const PdfExport& pdf,
                 WorkProgress& progress = unwatched()) const;

    bool showExportDialog = true;
    int smtpPort = 25;
    bool useIniFile = true;
    QString subject = QStringLiteral("Rapor");
};

// The dot-matrix printer export: the report as plain text (no escape codes), encoded for the
// Turkish code page of such printers (CP857), sent raw to a printer queue.
// `progress` hears of every page encoded; a cancel (WorkCancelled) comes before anything is sent.
class DotMatrixExport {
public:
    QByteArray encode(const PreparedReport& report, WorkProgress& progress = unwatched()) const;
    void print(const PreparedReport& report, const QString& printer,
               WorkProgress& progress = unwatched()) const;

    int escModel = 0;
    bool graphicFrames = false;
    bool saveToFile = false;
    bool useIniSettings = true;
};

} // namespace report
