/*
 * Carries out one report call from start to finish: it loads a template, points the template's
 * database and query objects at the caller's connection and SQL, sets the variables, and then
 * prints directly or opens the preview. The constructor ties the export components to the one
 * report object that the later steps work on. RaporGoster has ListeyeBol split the names and the
 * values, and pairs the two lists by position. A failing step throws, and the handlers at the end
 * of the call turn that into a message, so the caller gets the same return value either way.
 */
#include "reportrunner/TFrmRapor.h"

#include "platform/forms/Failure.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Printing.h"
#include "platform/report/ProgressWindow.h"

#include <cassert>
#include <cstdio>
#include <new>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinterInfo>

namespace {

const QString FormCaption = QStringLiteral("Dorneval Rapor");

// Code 0 is outside the range, so a null character stays part of an item; tab (9) and line feed
// (10) count as blanks, a no-break space (160) does not.
bool isBlank(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// The reason the call ends, with the step that failed.
class CallFailed : public report::ReportError {
    using ReportError::ReportError;
};

// Whether the call may show windows: not without a screen, nor where the library made its own
// application for a caller without a display.
bool haveScreen() {
    const QString platform = QGuiApplication::platformName();
    // The cast gives null without an application object and also for a plain QCoreApplication,
    // which cannot show widgets. The platform "offscreen" still counts as a screen unless
    // TARVOLIN_RAPOR_HEADLESS is set, whatever its value.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           platform != QLatin1String("minimal") &&
           !(platform == QLatin1String("offscreen") && qEnvironmentVariableIsSet("TARVOLIN_RAPOR_HEADLESS"));
}

// One message box of the call, under the form's caption (on standard error without a screen).
void showMessage(QMessageBox::Icon icon, const QString& objectName, const QString& text) {
    if (!haveScreen()) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    QMessageBox box(icon, FormCaption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(objectName);
    // Blocks until the user closes the box, so the report call does not return before the message
    // has been read.
    box.exec();
}

} // namespace

// Sets the export options once for the life of the form. The report is given plain pointers to
// members of this same object, so nothing here has to be freed.
TFrmRapor::TFrmRapor(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("FrmRapor"));
    rpDotMatrixExport1.escModel = 0;
    rpDotMatrixExport1.graphicFrames = false;
    rpDotMatrixExport1.saveToFile = false;
    rpDotMatrixExport1.useIniSettings = true;

    rpReport1.setObjectName(QStringLiteral("rpReport1"));
    rpCSVExport1.separator = QStringLiteral(";");
    rpCSVExport1.oemCodepage = false;
    rpMailExport1.showExportDialog = true;
    rpMailExport1.smtpPort = 25;
    rpMailExport1.useIniFile = true;
    rpODTExport1.background = true;
    rpODTExport1.emptyLines = true;
    rpODTExport1.suppressPageHeadersFooters = false;
    rpODTExport1.creator = QStringLiteral("Rapor");
    rpODSExport1.background = true;
    rpODSExport1.emptyLines = true;
    rpODSExport1.suppressPageHeadersFooters = false;
    rpODSExport1.creator = QStringLiteral("Rapor");
    rpPDFExport1.printOptimized = false;
    rpPDFExport1.outline = false;
    rpPDFExport1.background = false;
    rpPDFExport1.htmlTags = true;
    rpPDFExport1.author = QStringLiteral("Rapor");
    rpPDFExport1.subject = QStringLiteral("Rapor PDF export");
    rpPDFExport1.creator = QStringLiteral("Tarvolin Rapor");
    rpXMLExport1.background = true;
    rpXMLExport1.emptyLines = true;
    rpXMLExport1.suppressPageHeadersFooters = false;
    rpXMLExport1.creator = QStringLiteral("Rapor");
    rpXLSExport1.asText = false;
    rpXLSExport1.background = true;
    rpXLSExport1.fastExport = true;
    rpXLSExport1.pageBreaks = true;
    rpXLSExport1.emptyLines = true;
    rpXLSExport1.suppressPageHeadersFooters = false;
    rpHTMLExport1.fixedWidth = true;
    rpHTMLExport1.background = false;
    rpHTMLExport1.centered = false;
    rpHTMLExport1.emptyLines = true;
    rpSimpleTextExport1.frames = false;
    rpSimpleTextExport1.emptyLines = false;
    rpSimpleTextExport1.oemCodepage = false;
    rpRTFExport1.wysiwyg = true;
    rpRTFExport1.suppressPageHeadersFooters = false;

    // Together the export components make the formats the preview offers. Each shows its options
    // (the pages) before it exports, as the e-mail export does.
    for (report::ExportFilter* f : std::initializer_list<report::ExportFilter*>{
             &rpPDFExport1, &rpHTMLExport1, &rpSimpleTextExport1, &rpCSVExport1, &rpRTFExport1, &rpODTExport1,
             &rpODSExport1, &rpXLSExport1, &rpXMLExport1, &rpBMPExport1, &rpJPEGExport1, &rpPNGExport1,
             &rpTIFFExport1}) {
        f->useFileCache = true;
        f->showProgress = true;
        f->showExportDialog = true;
        rpReport1.addExportFilter(f);
    }
    // The mail and dot matrix exports are not in the list above; the report reaches them through
    // these two fields of its own.
    rpReport1.mailExport = &rpMailExport1;
    rpReport1.dotMatrixExport = &rpDotMatrixExport1;
}

TFrmRapor::~TFrmRapor() = default;

// Walks the text once with the index i, taking one item per round and then at most one delimiter.
// With '|' as the delimiter, a||"b c" gives the three items a, an empty one, and b c; an empty
// text gives an empty list.
void TFrmRapor::ListeyeBol(QChar delimiter, const QString& text, QStringList* list) {
    assert(list && "ListeyeBol needs a list");
    if (!list)
        return;
    list->clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    // Looks one character ahead: two quotes in a row add one quote and the item
                    // goes on, so "a""b" is read as a"b.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i; // the closing quote
                    break;
                }
                item += text[i++];
            }
            // An item without its closing quote runs to the end of the text.
        } else {
            const qsizetype start = i;
            // A blank ends an unquoted item just as the delimiter does, so a value of two words
            // becomes two items unless the caller quotes it. That would shift every later value
            // against its name.
            while (i < n && text[i] != delimiter && !isBlank(text[i]))
                ++i;
            item = text.mid(start, i - start);
        }
        list->append(item);
        skipBlanks();
        if (i < n && text[i] == delimiter) {
            // A delimiter as the very last character stands for one more, empty item: "a|" has n =
            // 2 and i = 1, and gives a and an empty text. With a blank after it, as in "a| ", the
            // test fails and a stays the only item.
            if (i == n - 1)
                list->append(QString());
            ++i;
            skipBlanks();
        }
    }
}

void TFrmRapor::showFailure(const QString& templatePath, const QString& cause) {
    // Both texts go into one arg call, which fills %1 and %2 in a single pass; with two chained
    // calls a "%2" inside the path would be replaced by the cause.
    const QString text = forms::failureMessage(
        QStringLiteral("Rapor gösterilemedi."),
        QStringLiteral("Şablon: %1\nNeden: %2")
            .arg(templatePath.isEmpty() ? QStringLiteral("(verilmedi)") : templatePath, cause),
        QStringLiteral("Nedende adı geçen sorunu giderip raporu yeniden açın."));
    showMessage(QMessageBox::Critical, QStringLiteral("msgRaporHatasi"), text);
}

void TFrmRapor::showPrintStopped() {
    showMessage(QMessageBox::Information, QStringLiteral("msgRaporDurduruldu"),
                report::printStoppedMessage());
}

const char* TFrmRapor::RaporGoster(const QString& TemplatePath, const QString& ConnectionString,
                                   const QString& SqlText, const QString& HideEditButton,
                                   const QString& PrintDirect, const QString& VariableNames,
                                   const QString& VariableValues) {
    // Static storage keeps the returned pointer valid after the call.
    static const char Empty[] = "";
    QStringList names, values;
    ListeyeBol(QLatin1Char('|'), VariableNames, &names);
    ListeyeBol(QLatin1Char('|'), VariableValues, &values);
    try {
        bool loaded = false;
        try {
            // A false result does not end the call here; it is kept to choose the message if
            // ADODatabase1 is then not found.
            loaded = rpReport1.loadFromFile(TemplatePath);
        } catch (const report::TemplateError& e) {
            throw CallFailed(QStringLiteral("şablon okunamadı: %1").arg(e.message()));
        }

        auto* database = rpReport1.findObject(u"ADODatabase1");
        if (!database)
            throw CallFailed(loaded ? QStringLiteral("şablonda ADODatabase1 adlı veritabanı nesnesi yok")
                                    : QStringLiteral("şablon dosyası bulunamadı"));
        // The kind is checked before the static_cast below, which itself checks nothing and would
        // be undefined on another kind of object.
        if (database->kind() != report::ReportComponent::Kind::Database)
            throw CallFailed(QStringLiteral("şablondaki ADODatabase1 bir veritabanı nesnesi değil"));
        auto* db = static_cast<report::DatabaseComponent*>(database);
        // Disconnects first, so that the connection text and login prompt are set while closed and
        // take effect when it connects again below.
        db->setConnected(false);
        QString connection = ConnectionString;
        connection.replace(QStringLiteral("Persist Security Info=False"),
                           QStringLiteral("Persist Security Info=True"), Qt::CaseSensitive);
        db->setConnectionText(connection);
        db->setLoginPrompt(false);
        db->setConnected(true);

        auto* query = rpReport1.findObject(u"ADOQuery1");
        if (!query)
            throw CallFailed(QStringLiteral("şablonda ADOQuery1 adlı sorgu nesnesi yok"));
        if (query->kind() != report::ReportComponent::Kind::Query)
            throw CallFailed(QStringLiteral("şablondaki ADOQuery1 bir sorgu nesnesi değil"));
        static_cast<report::QueryComponent*>(query)->setSql(SqlText);

        // The names lead: with 3 names and 2 values the first two variables are set and the third
        // round throws, while surplus values are ignored.
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (i >= values.size())
                throw CallFailed(QStringLiteral("değişken adları değerlerden çok (%1 ad, %2 değer)")
                                     .arg(names.size())
                                     .arg(values.size()));
            rpReport1.setVariable(names[i], values[i]);
        }

        // Any text that is not empty counts as yes, even "0"; the same holds for PrintDirect
        // below.
        if (!HideEditButton.isEmpty())
            rpReport1.setPreviewButtons(rpReport1.previewButtons() & ~report::PbEdit);

        if (!PrintDirect.isEmpty()) {
            rpReport1.printOptions().printer = QPrinterInfo::defaultPrinterName();
            rpReport1.printOptions().showDialog = false;
            // The pages must be prepared before printReport can draw them, and a failure here ends
            // the call before the progress window appears.
            if (!rpReport1.prepare(true))
                throw CallFailed(QStringLiteral("rapor hazırlanamadı: %1").arg(rpReport1.lastError()));
            // The pages are drawn under a progress window over the caller's window, which can stop
            // them before anything goes to the printer.
            try {
                report::ProgressWindow progress(QStringLiteral("Rapor yazdırılıyor"),
                                                QApplication::activeWindow());
                report::printReport(rpReport1, nullptr, progress);
            } catch (const report::WorkCancelled&) {
                // Stopping is the user's choice and not a failure, so it gets its own notice and
                // the call ends normally.
                showPrintStopped();
            } catch (const report::ReportError& e) {
                throw CallFailed(QStringLiteral("rapor yazdırılamadı: %1").arg(e.message()));
            }
        } else {
            if (!haveScreen())
                throw CallFailed(QStringLiteral("ekran yok: önizleme penceresi açılamıyor"));
            if (!report::showReport(rpReport1, true))
                throw CallFailed(QStringLiteral("rapor hazırlanamadı: %1").arg(rpReport1.lastError()));
        }
    } catch (const report::ReportError& e) {
        // CallFailed derives from ReportError, so the errors thrown by the steps above arrive here
        // with their Turkish cause.
        showFailure(TemplatePath, e.message());
    } catch (const std::bad_alloc&) {
        showFailure(TemplatePath, report::outOfMemory());
    }
    return Empty;
}
