#pragma once
// The options of one export, shown before it when the export asks for them (its
// "showExportDialog"): which pages go out (all of them, the page shown, or pages such as
// "1-3, 5"), and for the dot-matrix printer the printer. Turkish throughout.

#include "platform/report/PreparedReport.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace report {

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // `format`: the export's name ("PDF dosyası"); `currentPage` from 0.
    ExportDialog(const QString& format, int pageCount, int currentPage, QWidget* parent = nullptr);

    // Offers the printers, `current` chosen.
    void setPrinters(const QStringList& printers, const QString& current);
    QString printer() const;

    // The chosen pages, from 0, ascending; empty for all of them.
    std::vector<int> pages() const;

    // Takes the choice when the pages are valid; otherwise says why and stays open.
    void accept() override;

    QRadioButton* optTumu = nullptr;
    QRadioButton* optGecerli = nullptr;
    QRadioButton* optSayfalar = nullptr;
    QLineEdit* txtSayfalar = nullptr;
    QLabel* lblHata = nullptr;
    QLabel* lblYazici = nullptr;
    QComboBox* cmbYazici = nullptr;
    QPushButton* btnTamam = nullptr;
    QPushButton* btnIptal = nullptr;

private:
    int pageCount_;
    int currentPage_;
};

// The pages a range text names ("1-3, 5"; numbers from 1 up to `pageCount`), from 0, ascending,
// each once; empty when the text is not such a range.
std::vector<int> parsePageRange(const QString& text, int pageCount);

// The pages `pages` (from 0) of a report as a report of their own, with their outline.
PreparedReport selectPages(const PreparedReport& report, const std::vector<int>& pages);

} // namespace report
