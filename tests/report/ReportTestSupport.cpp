/*
 * Supplies the report tests with data and with a way past windows that would block them. fillNotes
 * puts rows into a database and loadForRun points a template at one by its connection text, while
 * linesOfText and packedPreparedFile build prepared reports with neither template nor database.
 * ModalWatcher polls by timer, so it has to exist before the code that opens a modal window runs.
 * Failed checks here are non-fatal: the helper goes on and still returns to its test.
 */
#include "tests/report/ReportTestSupport.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDataStream>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QtEndian>
#include <QTest>
#include <zlib.h>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace report_tests {

qint64 heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<qint64>(__sanitizer_get_current_allocated_bytes());
#else
    return -1;
#endif
}

QString writableCopy(const QString& name, const QString& folder) {
    const QString path = folder + QLatin1Char('/') + name;
    // QFile::copy does not overwrite, so `folder` must not hold a file of this name yet.
    EXPECT_TRUE(QFile::copy(templatePath(name), path)) << path.toStdString();
    // The copy takes over the template's permissions; without this a read-only source tree would
    // give a copy that cannot be saved into.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QByteArray packedPreparedFile(const QByteArray& head, const QByteArray& repeat, qint64 times,
                              const QByteArray& tail) {
    QByteArray packed(4, '\0');
    // The unpacked length goes first, as four big-endian bytes, and so has to fit in 32 bits. A
    // head of 10 bytes, 1000 bytes repeated 5000 times and a tail of 6 give 5000016.
    qToBigEndian(static_cast<quint32>(head.size() + repeat.size() * times + tail.size()), packed.data());
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
    char out[1 << 16];
    auto pack = [&](const QByteArray& bytes, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        z.avail_in = static_cast<uInt>(bytes.size());
        // A full output buffer means deflate may hold more, so it is called again until it leaves
        // room. With Z_FINISH the same loop drains the end of the stream.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            packed.append(out, static_cast<qsizetype>(sizeof out - z.avail_out));
        } while (z.avail_out == 0);
    };
    pack(head, Z_NO_FLUSH);
    for (qint64 i = 0; i < times; ++i)
        pack(repeat, Z_NO_FLUSH);
    pack(tail, Z_FINISH);
    deflateEnd(&z);
    QByteArray file;
    QDataStream o(&file, QIODevice::WriteOnly);
    // QDataStream puts the byte array's own length before it, so the file holds the packed size
    // and then the unpacked one.
    o << quint32(0x54525048) << quint32(2) << packed;
    return file;
}

report::PreparedReport linesOfText(int count) {
    report::PreparedReport prepared;
    prepared.title = QStringLiteral("Uzun");
    prepared.styles.push_back({});
    for (int page = 1; page <= count; ++page) {
        report::PreparedPage p{QSizeF(210, 297), {}};
        for (int line = 0; line < 20; ++line) {
            report::PreparedItem text;
            text.rect = QRectF(10, 10 + 6 * line, 150, 6);
            text.lines = report::TextLines::line(
                QStringLiteral("Sayfa %1, satır %2: Borçlu Şükrü Işık").arg(page).arg(line + 1));
            p.items.push_back(text);
        }
        prepared.pages.push_back(std::move(p));
    }
    return prepared;
}

bool loadForRun(report::Report& report, const QString& templatePath, const QString& connectionText) {
    if (!report.loadFromFile(templatePath))
        return false;
    // The template must contain a database and a query under these names; they exist only once the
    // load has succeeded.
    static_cast<report::DatabaseComponent*>(report.findObject(u"ADODatabase1"))
        ->setConnectionText(connectionText);
    static_cast<report::QueryComponent*>(report.findObject(u"ADOQuery1"))->setSql(listSql());
    return true;
}

void fillNotes(db::Connection& connection, int debtors, int notes) {
    db::Transaction tx(connection);
    for (int d = 1; d <= debtors; ++d) {
        connection.insertRow(
            QStringLiteral("TBLSENETKIMLIK"),
            {{QStringLiteral("ID"), d},
             {QStringLiteral("B_ADI"), QStringLiteral("Borçlu %1 Şükrü Işık").arg(d)},
             {QStringLiteral("B_TEL1"), QStringLiteral("0532 000 %1").arg(d, 4, 10, QLatin1Char('0'))},
             {QStringLiteral("K_ADI"), QStringLiteral("Kefil %1").arg(d)}});
    }
    auto rs = connection.openForAppend(QStringLiteral("TBLSENETLER"));
    for (int d = 1; d <= debtors; ++d)
        for (int i = 1; i <= notes; ++i) {
            rs.addNew();
            rs.setValue(u"GENEL_ID", d);
            rs.setValue(u"ID", i);
            rs.setValue(u"Senet_No", i);
            // Numbers stay distinct up to 1000 notes a debtor; note 1001 of debtor 1 would get
            // 2001, the number of note 1 of debtor 2.
            rs.setValue(u"TAKIP_NO", d * 1000 + i);
            rs.setValue(u"SENET_THR", QDate(2024, 1, 15));
            rs.setValue(u"VEDE_THR", QDate(2024, 1, 15).addMonths(i));
            // One lira is 10000 units: note 2 of debtor 3 gets 2000300 units, which is 200.03.
            rs.setValue(u"TUTAR", db::Money::fromUnits((100LL * i) * 10000 + d * 100));
            rs.setValue(u"Not", QStringLiteral("Not %1-%2").arg(d).arg(i));
            rs.setValue(u"ODEME_DURUM", false);
            rs.setValue(u"PARA_BIRIMI", QStringLiteral("TL"));
            rs.update();
        }
    tx.commit();
}

ModalWatcher::ModalWatcher(std::function<void(QWidget*)> inspect) : inspect_(std::move(inspect)) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isModal())
            openBefore_.append(w);
    timer_.setInterval(30);
    // A modal window runs its own event loop inside the call under test, and the timer keeps
    // firing in it.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || openBefore_.contains(w))
            return;
        // The progress window of long work asks nothing: the work goes on under it, and a test that
        // stops the work does so itself.
        if (w->objectName() == QLatin1String("frmIlerleme"))
            return;
        Seen s{QString::fromLatin1(w->metaObject()->className()), w->objectName(), w->windowTitle(), {}};
        if (auto* box = qobject_cast<QMessageBox*>(w))
            s.text = box->text();
        // Recorded before the inspection, which may close the window.
        seen.append(s);
        if (inspect_)
            inspect_(w);
        if (!w->isVisible()) // the inspection closed it itself
            return;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    });
    timer_.start();
}

ModalWatcher::~ModalWatcher() {
    timer_.stop();
}

QByteArray runTool(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess p;
    p.start(program, args);
    // This is also false when the program could not be started. After the kill, the second wait
    // lets the process end before `p` is destroyed.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

} // namespace report_tests
