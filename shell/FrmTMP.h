#pragma once
// The background panel: the child window that fills the main window's work area when no working
// window covers it. It shows the supplier's logo and, at its lower right, a live clock played from
// the program folder's "Saat". Everything inside keeps its proportions when the panel is resized.
//
// One shared instance (forms::shared<FrmTMP>()); the main window shows it maximised in its work area
// at the end of its load and at every mouse press on the empty work area. Closing it unloads it.

#include "platform/commandbars/SkinFramework.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

class ClockPlayer;
class QLabel;

// A container that keeps its children at their design places, scaled with its own size.
class FormSizer : public QWidget {
public:
    FormSizer(const QSize& designSize, QWidget* parent);
    // Places `child` at `designRect` (in the design size's pixels) and keeps it there proportionally.
    void place(QWidget* child, const QRect& designRect);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rescale(QWidget* w);
    QSize design_;
};

// The logo: a white picture box that shows its picture as large as fits, in its own proportions.
class LogoBox : public QWidget {
public:
    explicit LogoBox(QWidget* parent);
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

class FrmTMP : public QWidget {
    Q_OBJECT
public:
    // The design size of the picture box, in pixels.
    static constexpr int DesignWidth = 768;
    static constexpr int DesignHeight = 460;

    FrmTMP();
    void formLoad();

    FormSizer* FormSizer1;
    LogoBox* PicLogo;
    ClockPlayer* ClockPlayer1;
    commandbars::SkinFramework SkinFramework;
    QLabel* Image1;
    QLabel* imgBack;
};
