/*
 * Shows a logo with a running clock over it and scales both in proportion with the panel. The
 * sizer keeps a design rectangle on each placed widget as a dynamic property and works out the
 * real geometry from it afresh at a resize, so rounding errors do not add up from one size to the
 * next. The constructor builds the widgets; formLoad then supplies the icon, skin, picture and
 * clock film.
 */
#include "shell/FrmTMP.h"

#include "platform/forms/Placement.h"
#include "platform/forms/SharedWindow.h"
#include "platform/sys/ProgramFolder.h"
#include "shell/ClockPlayer.h"
#include "shell/FrmMenu1.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
const char* const DesignRectProperty = "designRect";
}

FormSizer::FormSizer(const QSize& designSize, QWidget* parent) : QWidget(parent), design_(designSize) {
    setObjectName(QStringLiteral("FormSizer1"));
}

void FormSizer::place(QWidget* child, const QRect& designRect) {
    child->setProperty(DesignRectProperty, designRect);
    rescale(child);
}

// Position and size are scaled separately per axis, so the design size must not be zero in either
// direction. With a 768 × 460 design shown at 1536 × 460, x 496 becomes 992 while y 352 stays 352.
void FormSizer::rescale(QWidget* w) {
    const QRect r = w->property(DesignRectProperty).toRect();
    const double sx = width() / double(design_.width());
    const double sy = height() / double(design_.height());
    w->setGeometry(qRound(r.x() * sx), qRound(r.y() * sy), qRound(r.width() * sx), qRound(r.height() * sy));
}

void FormSizer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The search covers the whole tree below the sizer, which is how the clock, a child of the
    // logo box, is reached. Widgets without a design rectangle are passed over.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->property(DesignRectProperty).isValid())
            rescale(child);
    }
}

LogoBox::LogoBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PicLogo"));
    setAutoFillBackground(false);
}

void LogoBox::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void LogoBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (picture_.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 400 × 200 picture in a 768 × 460 box is fitted to 768 × 384 and drawn from y 38, leaving
    // equal white bands above and below.
    const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    p.drawPixmap(QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                 picture_);
}

FrmTMP::FrmTMP() {
    setObjectName(QStringLiteral("FrmTMP"));
    setWindowTitle(QStringLiteral("Tarvolin Yazılım"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FormSizer1 = new FormSizer(QSize(DesignWidth, DesignHeight), this);
    layout->addWidget(FormSizer1);
    PicLogo = new LogoBox(FormSizer1);
    FormSizer1->place(PicLogo, QRect(0, 0, DesignWidth, DesignHeight));
    // The clock: 3855 × 975 twips at 7440, 5280 twips in the picture box.
    ClockPlayer1 = new ClockPlayer(PicLogo);
    ClockPlayer1->setLoop(true);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();
    imgBack = new QLabel(this);
    imgBack->setObjectName(QStringLiteral("imgBack"));
    imgBack->hide();
    resize(DesignWidth, DesignHeight);
}

void FrmTMP::formLoad() {
    // 1. The main window's icon (the program's icon while the main window is not loaded).
    setWindowIcon(forms::isLoaded<FrmMenu1>() ? forms::shared<FrmMenu1>().windowIcon()
                                              : QApplication::windowIcon());
    // 2. The skin; a missing skin leaves the platform's look.
    if (SkinFramework.loadSkin(sys::programPath(QStringLiteral("Styles/Le5")),
                               QStringLiteral("Normalblue.ini")))
        SkinFramework.applyWindow(this);
    // 3. The logo; a missing picture leaves the box white.
    PicLogo->setPicture(QPixmap(sys::programPath(QStringLiteral("Resimler/1.jpg"))));
    // 4. The clock; a missing clock file leaves it empty.
    const auto px = [](double twips) {
        return qRound(twips / 15.0);
    };
    // In pixels this is 496, 352, 257 × 65. The values are relative to the logo box, which shares
    // the sizer's origin and size, so the sizer's scale suits them too.
    FormSizer1->place(ClockPlayer1, QRect(px(7440), px(5280), px(3855), px(975)));
    ClockPlayer1->setMovie(sys::programPath(QStringLiteral("Saat")));
    ClockPlayer1->play();
}
