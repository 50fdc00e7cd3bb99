/*
 * Builds the form that edits a page's paper, orientation and margins: the constructor fills the
 * widgets from a PageDef and chosen() reads them back into a PageSetup, so the edits live in the
 * widgets alone and the PageDef is never changed.
 */
#include "platform/report/PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace report {

PageSetupDialog::PageSetupDialog(const PageDef& page, QWidget* parent)
    : QDialog(parent), customSize_(page.size) {
    setObjectName(QStringLiteral("frmSayfaYapisi"));
    setWindowTitle(QStringLiteral("Sayfa Yapısı"));
    auto* form = new QFormLayout(this);
    cmbKagit = new QComboBox(this);
    cmbKagit->setObjectName(QStringLiteral("cmbKagit"));
    for (const char* p : {"A3", "A4", "A5", "B5", "Letter", "Legal"})
        cmbKagit->addItem(QLatin1String(p));
    // Custom is offered only when the page already uses it, since the form has no fields for a
    // size. Without this entry setCurrentText() would find no match and leave the first one, A3,
    // selected.
    if (page.paper == QLatin1String("Custom"))
        cmbKagit->addItem(QStringLiteral("Custom"));
    cmbKagit->setCurrentText(page.paper);
    form->addRow(QStringLiteral("Kağıt:"), cmbKagit);
    auto* orientation = new QHBoxLayout;
    optDikey = new QRadioButton(QStringLiteral("Dikey"), this);
    optYatay = new QRadioButton(QStringLiteral("Yatay"), this);
    (page.landscape ? optYatay : optDikey)->setChecked(true);
    orientation->addWidget(optDikey);
    orientation->addWidget(optYatay);
    form->addRow(QStringLiteral("Yönlendirme:"), orientation);
    auto margin = [this, form](const QString& label, double value) {
        auto* box = new QDoubleSpinBox(this);
        // Range and decimals are set before the value because setValue() clamps and rounds to
        // them: 12.34 becomes 12.3 and 120 becomes 100, and chosen() returns those figures.
        box->setRange(0, 100);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" mm"));
        box->setValue(value);
        form->addRow(label, box);
        return box;
    };
    txtSol = margin(QStringLiteral("Sol kenar boşluğu:"), page.marginLeft);
    txtUst = margin(QStringLiteral("Üst kenar boşluğu:"), page.marginTop);
    txtSag = margin(QStringLiteral("Sağ kenar boşluğu:"), page.marginRight);
    txtAlt = margin(QStringLiteral("Alt kenar boşluğu:"), page.marginBottom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

PageSetup PageSetupDialog::chosen() const {
    // The initialiser goes by position, with the margins as left, top, right, bottom. customSize_
    // goes back as it came in.
    return {cmbKagit->currentText(), optYatay->isChecked(), customSize_,    txtSol->value(),
            txtUst->value(),         txtSag->value(),       txtAlt->value()};
}

} // namespace report
