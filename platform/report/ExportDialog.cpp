/*
 * Asks which pages of a report go out and cuts the report down to them. The constructor offers all
 * pages, the shown page or a typed range, plus a printer row that stays hidden until printers are
 * handed in. Pressing OK runs accept(), which refuses to close while a chosen range cannot be read
 * by parsePageRange; pages() reads the same fields again afterwards. The user types numbers from
 * 1, the result holds indexes from 0, and an empty result stands for the whole report.
 */
#include "platform/report/ExportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <set>

namespace report {

ExportDialog::ExportDialog(const QString& format, int pageCount, int currentPage, QWidget* parent)
    : QDialog(parent), pageCount_(pageCount), currentPage_(currentPage) {
    setObjectName(QStringLiteral("frmDisaAktarmaSecenekleri"));
    setWindowTitle(QStringLiteral("Dışa Aktar: ") + format);
    auto* layout = new QVBoxLayout(this);

    auto* range = new QGroupBox(QStringLiteral("Sayfa aralığı"), this);
    auto* grid = new QGridLayout(range);
    optTumu = new QRadioButton(QStringLiteral("Tümü"), range);
    optTumu->setObjectName(QStringLiteral("optTumu"));
    optGecerli = new QRadioButton(QStringLiteral("Geçerli sayfa"), range);
    optGecerli->setObjectName(QStringLiteral("optGecerli"));
    optSayfalar = new QRadioButton(QStringLiteral("Sayfalar:"), range);
    optSayfalar->setObjectName(QStringLiteral("optSayfalar"));
    txtSayfalar = new QLineEdit(range);
    txtSayfalar->setObjectName(QStringLiteral("txtSayfalar"));
    optTumu->setChecked(true);
    grid->addWidget(optTumu, 0, 0, 1, 2);
    grid->addWidget(optGecerli, 1, 0, 1, 2);
    grid->addWidget(optSayfalar, 2, 0);
    grid->addWidget(txtSayfalar, 2, 1);
    auto* hint = new QLabel(
        QStringLiteral("Sayfa numaralarını ya da aralıklarını virgülle ayırın, örneğin: 1,3,5-12"), range);
    hint->setWordWrap(true);
    grid->addWidget(hint, 3, 0, 1, 2);
    layout->addWidget(range);
    // Typing pages chooses them.
    connect(txtSayfalar, &QLineEdit::textEdited, optSayfalar, [this] { optSayfalar->setChecked(true); });

    // The printer, for the exports that print.
    auto* printerRow = new QHBoxLayout;
    lblYazici = new QLabel(QStringLiteral("Yazıcı:"), this);
    cmbYazici = new QComboBox(this);
    cmbYazici->setObjectName(QStringLiteral("cmbYazici"));
    lblYazici->setBuddy(cmbYazici);
    printerRow->addWidget(lblYazici);
    printerRow->addWidget(cmbYazici, 1);
    lblYazici->hide();
    cmbYazici->hide();
    layout->addLayout(printerRow);

    lblHata = new QLabel(this);
    lblHata->setObjectName(QStringLiteral("lblHata"));
    lblHata->setStyleSheet(QStringLiteral("color: #b00020"));
    lblHata->hide();
    layout->addWidget(lblHata);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnTamam = buttons->button(QDialogButtonBox::Ok);
    btnTamam->setText(QStringLiteral("Tamam"));
    btnTamam->setObjectName(QStringLiteral("btnTamam"));
    btnIptal = buttons->button(QDialogButtonBox::Cancel);
    btnIptal->setText(QStringLiteral("İptal"));
    btnIptal->setObjectName(QStringLiteral("btnIptal"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void ExportDialog::setPrinters(const QStringList& printers, const QString& current) {
    cmbYazici->clear();
    cmbYazici->addItems(printers);
    // indexOf gives -1 for a printer that is not in the list, and the first one is then chosen. An
    // empty list leaves nothing chosen, so printer() returns an empty text.
    cmbYazici->setCurrentIndex(std::max<int>(0, static_cast<int>(printers.indexOf(current))));
    lblYazici->show();
    cmbYazici->show();
}

QString ExportDialog::printer() const {
    return cmbYazici->currentText();
}

std::vector<int> ExportDialog::pages() const {
    // The shown page is held inside the report: index 7 of a 5-page report becomes 4.
    if (optGecerli->isChecked())
        return {std::clamp(currentPage_, 0, std::max(0, pageCount_ - 1))};
    if (optSayfalar->isChecked())
        return parsePageRange(txtSayfalar->text(), pageCount_);
    return {};
}

void ExportDialog::accept() {
    // pages() gives an empty list both for an unreadable range and for all pages, so a bad range
    // must be stopped here or it would stand for the whole report.
    if (optSayfalar->isChecked() && parsePageRange(txtSayfalar->text(), pageCount_).empty()) {
        lblHata->setText(QStringLiteral("Sayfa aralığı geçersiz: raporda 1 ile %1 arasında sayfalar var.")
                             .arg(pageCount_));
        lblHata->show();
        txtSayfalar->setFocus();
        return;
    }
    QDialog::accept();
}

std::vector<int> parsePageRange(const QString& text, int pageCount) {
    // One number or two with a dash, blanks allowed around them. Six digits at most, so toInt()
    // cannot overflow.
    static const QRegularExpression Part(QStringLiteral("^\\s*(\\d{1,6})\\s*(?:-\\s*(\\d{1,6})\\s*)?$"));
    // The set sorts and drops repeats: "5,1-3,2" gives 0, 1, 2, 4.
    std::set<int> pages;
    // An empty text still splits into one empty part, which fails the pattern; so does the gap in
    // "1,,3".
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& part : parts) {
        const QRegularExpressionMatch m = Part.match(part);
        if (!m.hasMatch())
            return {};
        const int first = m.captured(1).toInt();
        const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
        // One bad part refuses the whole text: in a 10-page report "1,8-12" gives nothing, not
        // page 1 alone.
        if (first < 1 || last < first || last > pageCount)
            return {};
        for (int p = first; p <= last; ++p)
            pages.insert(p - 1);
    }
    return {pages.begin(), pages.end()};
}

PreparedReport selectPages(const PreparedReport& report, const std::vector<int>& pages) {
    PreparedReport part;
    part.title = report.title;
    part.styles = report.styles;
    for (int p : pages) {
        if (p < 0 || p >= report.pageCount())
            continue;
        for (const OutlineEntry& e : report.outline)
            if (e.page == p) {
                OutlineEntry moved = e;
                // The page is not yet appended, so the count so far is the index it is about to
                // get: with pages {4, 6}, an entry on page 6 moves to 1. Entries of pages left out
                // are dropped.
                moved.page = part.pageCount();
                part.outline.append(moved);
            }
        part.pages.push_back(report.pages[static_cast<size_t>(p)]);
    }
    return part;
}

} // namespace report
