#pragma once
// The report-viewer window ("Rapor"): a report in the viewer control RptViewer1 with a tool bar for
// the pages, the zoom, the search, printing, refreshing, the group tree, export and closing.
//
// A general-purpose viewer: the window never chooses or loads a report of its own, and no window of
// the program opens it. A caller gives the viewer its report before it shows the window:
//     RaporDokFrm& w = forms::shared<RaporDokFrm>();
//     w.RptViewer1->setReport(std::move(report));
//     w.show();
// The keys Home, Page Up, Page Down and End act as the first, previous, next and last page buttons
// wherever the focus is in the window.

#include <QMainWindow>
#include <QString>

class QAction;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QSizeGrip;
class QToolBar;
class ReportViewer;

class RaporDokFrm : public QMainWindow {
public:
    RaporDokFrm();
    void formLoad();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The tool bar's buttons by their position (named "Button<position>"): 1 "İlk Sayfa", 2 "Önceki
    // Sayfa", 8 "Sonraki Sayfa", 9 "Son Sayfa", 11 "Yazdır", 12 "Yenile", 13 "Ağaç Yapısı", 21
    // "Arama", 22 "Dosya Gönderme", 24 "Kapat". The other positions hold separators and the boxes
    // (nullptr here).
    QAction* Button(int position) const;
    void Toolbar_ButtonClick(int position);
    void FillZoomList();
    QString ZoomLevel() const;
    void ShowZoomText(const QString& level);
    // The page the viewer shows once it is idle; -1 when it cannot tell (the failure was shown).
    int WaitForViewer();
    void SearchReport();
    void cboZoom_Click();
    void txtCurPage_LostFocus();
    void cboSearch_LostFocus();
    void showPage(int page);
    bool handleNavigationKey(QObject* watched, int key);

    ReportViewer* RptViewer1;
    QToolBar* Toolbar;
    QComboBox* cboZoom;    // "Uzaklaştır/Yakınlaştır"
    QLineEdit* txtCurPage; // "Sayfa Numarası"
    QComboBox* cboSearch;  // "Arama Kutusu"
    QProgressBar* pbar;    // shown only while the viewer is busy
    QSizeGrip* FormSizer1;

    QAction* buttons_[25] = {};
};
