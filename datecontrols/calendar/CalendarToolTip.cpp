/*
 * Measures its text once, when built, and fixes the window's size from it; showAt then places the
 * window and paintEvent draws it. The constructor and paintEvent follow the same layout of
 * padding, title line and text line, and bodyRect sets the stem's strip apart at the top of a
 * balloon. A change to a gap or a font in one of them has to be made in the other.
 */
#include "datecontrols/calendar/CalendarToolTip.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>

CalendarToolTip::CalendarToolTip(QWidget* owner, bool balloon, const QString& text, const QString& title,
                                 QColor fore, QColor back)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                         Qt::WindowDoesNotAcceptFocus),
      balloon_(balloon), text_(text), title_(title), fore_(fore), back_(back) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (balloon_)
        setAttribute(Qt::WA_TranslucentBackground);
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fb(bold);
    int w = fm.horizontalAdvance(text_);
    int h = fm.height();
    if (!title_.isEmpty()) {
        // The title line is the icon, a gap of 4 and the bold title; the wider of it and the text
        // sets the width.
        w = qMax(w, kIcon + 4 + fb.horizontalAdvance(title_));
        h += qMax(kIcon, fb.height()) + 4;
    }
    w += 2 * kPad;
    h += 2 * kPad;
    // The extra pixel is the one bodyRect takes off again, because a rectangle drawn with a
    // one-pixel pen reaches one pixel beyond its width and height.
    resize(w + 1, h + 1 + (balloon_ ? kStem : 0));
}

QRect CalendarToolTip::bodyRect() const {
    return QRect(0, balloon_ ? kStem : 0, width() - 1, height() - 1 - (balloon_ ? kStem : 0));
}

void CalendarToolTip::showAt(QPoint pointerGlobal) {
    // Below the pointer's arrow, so that the tooltip never lies under the pointer itself.
    const QPoint tip = pointerGlobal + QPoint(0, 18);
    // The stem's tip sits 2 * kStem = 20 pixels from the window's left edge, so the window moves
    // left by that much.
    move(balloon_ ? tip - QPoint(2 * kStem, 0) : tip);
    show();
}

void CalendarToolTip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect body = bodyRect();
    if (balloon_) {
        // The body with its frame, then the stem over the frame's top edge.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(fore_, 1));
        p.setBrush(back_);
        p.drawRoundedRect(QRectF(body).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // The stem's base lies 1.5 pixels inside the body, so the fill without a pen covers the
        // frame there; the two lines then leave the base open.
        const QPointF tip(2 * kStem, 0.5), left(1.5 * kStem, body.top() + 1.5),
            right(3 * kStem, body.top() + 1.5);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF{tip, left, right});
        p.setPen(QPen(fore_, 1));
        p.drawLine(left, tip);
        p.drawLine(tip, right);
        p.setRenderHint(QPainter::Antialiasing, false);
    } else {
        p.fillRect(body, back_);
        p.setPen(fore_);
        p.drawRect(body);
    }
    int y = body.top() + kPad;
    const int x = body.left() + kPad;
    if (!title_.isEmpty()) {
        // The information icon: a blue disc with a white "i".
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 102, 204));
        p.drawEllipse(QRect(x, y, kIcon, kIcon));
        QFont iconFont = font();
        iconFont.setBold(true);
        iconFont.setPixelSize(kIcon - 4);
        p.setFont(iconFont);
        p.setPen(Qt::white);
        p.drawText(QRect(x, y, kIcon, kIcon), Qt::AlignCenter, QStringLiteral("i"));
        p.setRenderHint(QPainter::Antialiasing, false);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(fore_);
        const QFontMetrics fb(bold);
        const int lineHeight = qMax(kIcon, fb.height());
        p.drawText(QRect(x + kIcon + 4, y, body.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   title_);
        y += lineHeight + 4;
    }
    p.setFont(font());
    p.setPen(fore_);
    p.drawText(QRect(x, y, body.width(), QFontMetrics(font()).height()), Qt::AlignLeft | Qt::AlignTop, text_);
}
