#pragma once
// The page setup of the preview: paper, orientation and margins of the report's pages.

#include "platform/report/Template.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace report {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    PageSetupDialog(const PageDef& page, QWidget* parent = nullptr);
    // The chosen paper, orientation and margins.
    PageSetup chosen() const;

    QComboBox* cmbKagit = nullptr;
    QRadioButton* optDikey = nullptr;
    QRadioButton* optYatay = nullptr;
    QDoubleSpinBox* txtSol = nullptr;
    QDoubleSpinBox* txtUst = nullptr;
    QDoubleSpinBox* txtSag = nullptr;
    QDoubleSpinBox* txtAlt = nullptr;

private:
    QSizeF customSize_;
};

} // namespace report
