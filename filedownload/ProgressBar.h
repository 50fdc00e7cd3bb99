#pragma once
// The progress bar inside the download control: a value from 0 to 100 and the settings the control
// passes through (alignment code, flat or 3-D look, border, orientation, segmented or smooth fill,
// mouse pointer). A setting outside its range is refused with error 380 and changes nothing.

#include <QProgressBar>

namespace korvabel {

class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    int align() const { return align_; }
    void setAlign(int value); // 0 none, 1 top, 2 bottom, 3 left, 4 right
    int appearance() const { return appearance_; }
    void setAppearance(int value); // 0 flat, 1 three-dimensional
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int value); // 0 none, 1 single line
    int orientationCode() const { return orientation() == Qt::Vertical ? 1 : 0; }
    void setOrientationCode(int value); // 0 horizontal, 1 vertical
    int scrolling() const { return scrolling_; }
    void setScrolling(int value); // 0 segmented, 1 smooth
    int mousePointer() const { return mousePointer_; }
    void setMousePointer(int value); // the forms runtime's pointer codes 0 to 15, 99 custom

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int align_ = 0;
    int appearance_ = 1;
    int borderStyle_ = 0;
    int scrolling_ = 0;
    int mousePointer_ = 0;
};

} // namespace korvabel
