#pragma once
// The "Save & Send" page: four tab buttons at the left, each bringing its panel to the front. The
// main window creates one instance with its backstage view but places it nowhere.

#include <array>
#include <QWidget>

class QPushButton;
class QStackedWidget;

class pageBackstageSend : public QWidget {
    Q_OBJECT
public:
    pageBackstageSend();
    void formLoad();

    std::array<QPushButton*, 4> btnTab;
    std::array<QWidget*, 4> tabPage;
    QStackedWidget* pages;

    void btnTab_Click(int Index);
    int currentTab() const { return current_; }

private:
    int current_ = -1;
};
