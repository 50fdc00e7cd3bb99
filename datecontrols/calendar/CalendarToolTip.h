#pragma once
// The month calendar's tooltip: a small always-on-top window with the hover text, drawn as a
// balloon (rounded, with a stem pointing at the pointer) or as a plain rectangle, in the calendar's
// tooltip colours, with an optional bold title beside an information icon. It takes no input: the
// pointer passes through it to the panel below.

#include <QColor>
#include <QString>
#include <QWidget>

class CalendarToolTip : public QWidget {
    Q_OBJECT
public:
    CalendarToolTip(QWidget* owner, bool balloon, const QString& text, const QString& title, QColor fore,
                    QColor back);

    bool isBalloon() const { return balloon_; }
    const QString& text() const { return text_; }
    const QString& title() const { return title_; }
    QColor foreColor() const { return fore_; }
    QColor backColor() const { return back_; }

    // Shows the tooltip with its stem tip (balloon) or its top-left corner (rectangle) at a point
    // a little below the given pointer position (global coordinates).
    void showAt(QPoint pointerGlobal);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect bodyRect() const;

    bool balloon_;
    QString text_, title_;
    QColor fore_, back_;
    static constexpr int kStem = 10, kPad = 6, kIcon = 16;
};
