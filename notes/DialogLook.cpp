/*
 * Supplies a font with fallback families and builds a header band whose widgets belong to the
 * dialog through Qt's parent chain, so a DialogHeader only borrows them.
 */
#include "notes/DialogLook.h"

#include <QLabel>
#include <QWidget>

namespace notes {

QFont tahoma(int points, bool bold) {
    QFont f;
    f.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

DialogHeader addDialogHeader(QWidget* dialog, int height) {
    DialogHeader header;
    header.band = new QWidget(dialog);
    header.band->setObjectName(QStringLiteral("Baslik"));
    header.band->setGeometry(0, 0, dialog->width(), height);
    header.band->setAutoFillBackground(true);
    // The gradient is tied to the band's object name, so child widgets do not repeat it, while the
    // white text rule reaches the labels inside. Renaming the band loses the gradient.
    header.band->setStyleSheet(
        QStringLiteral("QWidget#Baslik { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 #5b87b5, stop:1 #36608c); } QLabel { color: white; }"));
    header.title = new QLabel(QStringLiteral(" Borçlu Bilgileri :"), header.band);
    header.title->setFont(tahoma(9, true));
    header.line = new QLabel(
        QStringLiteral("Senede ait borçlu ve kefil  bilgilerini ekleyebiir veya güncelleyebilirsiniz."),
        header.band);
    return header;
}

} // namespace notes
