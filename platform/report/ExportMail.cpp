// Sending the report by e-mail and printing it on a dot-matrix printer.

#include "platform/report/Export.h"
#include "platform/report/Printing.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <iconv.h>

namespace report {

QString MailExport::send(const PreparedReport& report, const PdfExport& pdf) const {
    // The mail program reads the attachment after this call returns: the folder stays.
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("tarvolin-rapor-XXXXXX")));
    if (!dir.isValid())
        throw ReportError(QStringLiteral("e-posta eki için geçici klasör oluşturulamadı"));
    dir.setAutoRemove(false);
    QString base = report.title.isEmpty() ? QStringLiteral("Rapor") : report.title;
    base.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    const QString file = dir.filePath(base + QStringLiteral(".pdf"));
    pdf.exportTo(report, file);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        throw ReportError(QStringLiteral("e-posta programı bulunamadı (xdg-email yok). Rapor şuraya yazıldı: %1").arg(file));
    const QString title = report.title.isEmpty() ? subject : report.title;
    if (!QProcess::startDetached(program, {QStringLiteral("--subject"), title, QStringLiteral("--attach"), file}))
        throw ReportError(QStringLiteral("e-posta programı başlatılamadı. Rapor şuraya yazıldı: %1").arg(file));
    return file;
}

QByteArray DotMatrixExport::encode(const PreparedReport& report) const {
    TextExport text;
    text.frames = graphicFrames;
    text.emptyLines = true;
    QString t = text.toText(report);
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray utf8 = t.toUtf8();
    iconv_t cd = iconv_open("CP857//TRANSLIT", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return utf8;
    QByteArray out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = static_cast<size_t>(utf8.size());
    char* dst = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) {
            if (errno == EILSEQ || errno == EINVAL) {
                // A character the code page cannot hold: print "?" and go on.
                if (outLeft > 0) {
                    *dst++ = '?';
                    --outLeft;
                }
                const unsigned char lead = static_cast<unsigned char>(*in);
                const size_t skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                in += std::min(skip, inLeft);
                inLeft -= std::min(skip, inLeft);
            } else {
                break;
            }
        }
    }
    iconv_close(cd);
    out.resize(out.size() - static_cast<qsizetype>(outLeft));
    return out;
}

void DotMatrixExport::print(const PreparedReport& report, const QString& printer) const {
    printRawText(encode(report), printer, report.title.isEmpty() ? QStringLiteral("Rapor") : report.title);
}

} // namespace report
