#pragma once
// Reads a spreadsheet file back through LibreOffice (headless): the file is converted into a flat
// OpenDocument spreadsheet, whose cells name their value types. Only where LibreOffice is installed.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <vector>

namespace notes_test {

struct SheetCell {
    QString type;  // "float", "currency", "date", "boolean", "string", or empty for an empty cell
    QString value; // office:value, office:date-value or office:boolean-value; the text for strings
    QString text;  // the text the cell shows
};
using SheetRows = std::vector<std::vector<SheetCell>>;

inline bool haveSpreadsheetProgram() {
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

// The first sheet of `file`, row by row; `error` says what failed when the result is empty.
inline SheetRows readSpreadsheet(const QString& file, QString* error, const QString& inputFilter = {}) {
    QTemporaryDir work;
    // The profile's address must be a valid URL: the temporary folder's name may hold blanks.
    const QString profile =
        QUrl::fromLocalFile(work.path() + QStringLiteral("/profile")).toString(QUrl::FullyEncoded);
    QStringList args{QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                     QStringLiteral("--norestore")};
    if (!inputFilter.isEmpty())
        args << QStringLiteral("--infilter=") + inputFilter;
    args << QStringLiteral("--convert-to") << QStringLiteral("fods") << QStringLiteral("--outdir")
         << work.path() << file;
    QProcess office;
    office.start(QStringLiteral("soffice"), args);
    if (!office.waitForFinished(180000) || office.exitCode() != 0) {
        office.kill();
        office.waitForFinished();
        *error = QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(office.readAllStandardError());
        return {};
    }
    QFile fods(work.path() + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".fods"));
    if (!fods.open(QIODevice::ReadOnly)) {
        *error =
            QStringLiteral("no converted file: ") + QString::fromLocal8Bit(office.readAllStandardOutput());
        return {};
    }
    SheetRows rows;
    QXmlStreamReader x(&fods);
    int tables = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"table") {
            if (++tables > 1)
                break;
        } else if (x.isStartElement() && x.name() == u"table-row") {
            rows.emplace_back();
        } else if (x.isStartElement() && (x.name() == u"table-cell" || x.name() == u"covered-table-cell")) {
            const auto a = x.attributes();
            SheetCell c;
            c.type = a.value(QLatin1String("office:value-type")).toString();
            if (a.hasAttribute(QLatin1String("office:value")))
                c.value = a.value(QLatin1String("office:value")).toString();
            else if (a.hasAttribute(QLatin1String("office:date-value")))
                c.value = a.value(QLatin1String("office:date-value")).toString();
            else if (a.hasAttribute(QLatin1String("office:boolean-value")))
                c.value = a.value(QLatin1String("office:boolean-value")).toString();
            const int repeat = std::max(1, a.value(QLatin1String("table:number-columns-repeated")).toInt());
            // The cell's paragraphs.
            QString text;
            int inParagraph = 0;
            while (!(x.isEndElement() && (x.name() == u"table-cell" || x.name() == u"covered-table-cell")) &&
                   !x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == u"p") {
                    if (!text.isEmpty())
                        text += QLatin1Char('\n');
                    ++inParagraph;
                } else if (x.isEndElement() && x.name() == u"p") {
                    --inParagraph;
                } else if (x.isStartElement() && x.name() == u"s") {
                    text += QString(std::max(1, x.attributes().value(QLatin1String("text:c")).toInt()),
                                    QLatin1Char(' '));
                } else if (x.isCharacters() && inParagraph > 0) {
                    text += x.text();
                }
            }
            c.text = text;
            if (c.type == u"string" && c.value.isEmpty())
                c.value = text;
            if (repeat > 50) // the filler up to the sheet's last column
                continue;
            for (int i = 0; i < repeat; ++i)
                rows.back().push_back(c);
        }
    }
    // Trailing empty rows and cells are the sheet's filler.
    for (auto& r : rows) {
        while (!r.empty() && r.back().type.isEmpty() && r.back().text.isEmpty())
            r.pop_back();
    }
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    return rows;
}

} // namespace notes_test
