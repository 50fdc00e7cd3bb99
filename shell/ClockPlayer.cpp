/*
 * Draws a clock from a text file of settings, scaled to whatever rectangle it is given. Loading
 * fills a key-to-text map and a validity flag; the drawing code turns the texts into colours,
 * numbers and switches at each paint, with a default for an absent key. While playing, a timer
 * only asks for repaints, and the paint itself reads the system time. Without a valid file the
 * timer may run, but nothing is drawn.
 */
#include "shell/ClockPlayer.h"

#include <cmath>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

const QString Header = QStringLiteral("TARVOLIN-SAAT 1");

} // namespace

ClockPlayer::ClockPlayer(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("ClockPlayer"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Four repaints a second keep the digits at most about a quarter of a second behind the system
    // clock; an interval of a full second could drift and now and then skip a digit.
    timer_->setInterval(250);
    connect(timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

// The old settings go before the new file is opened, so a failed load never leaves the previous
// clock showing. The file name is kept even on failure, and movie() then still returns it while
// isValid() is false.
bool ClockPlayer::setMovie(const QString& file) {
    file_ = file;
    settings_.clear();
    valid_ = false;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        bool headerSeen = false;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            if (!headerSeen) {
                // The first line that is neither blank nor a comment decides: if it differs from
                // the header in any character, reading stops and the file counts as invalid.
                if (line != Header)
                    break;
                headerSeen = true;
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // An equals sign at position 0 has no key before it and -1 means there is none; both
            // lines are skipped without making the file invalid. Only the first sign splits, so a
            // value may contain more of them, and a repeated key keeps its last value.
            if (eq > 0)
                settings_.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
        valid_ = headerSeen;
    }
    if (!valid_)
        settings_.clear();
    update();
    return valid_;
}

void ClockPlayer::play() {
    timer_->start();
    update();
}

void ClockPlayer::stop() {
    // Stopping ends the timed repaints only. A repaint for another reason, such as the window
    // being uncovered, still draws the time of that moment.
    timer_->stop();
}

bool ClockPlayer::isPlaying() const {
    return timer_->isActive();
}

// Uses the first word of the value, so a key given two colours yields the first one here. An
// absent key or a word that QColor cannot read gives the fallback.
QColor ClockPlayer::colour(const QString& key, const QColor& fallback) const {
    const QColor c(settings_.value(key).section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty));
    return c.isValid() ? c : fallback;
}

bool ClockPlayer::flag(const QString& key, bool fallback) const {
    const QString v = settings_.value(key).toLower();
    if (v == QLatin1String("yes") || v == QLatin1String("evet") || v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("no") || v == QLatin1String("hayır") || v == QLatin1String("0"))
        return false;
    return fallback;
}

QString ClockPlayer::timeText(const QTime& time) const {
    return time.toString(flag(QStringLiteral("time.seconds"), true) ? QStringLiteral("HH:mm:ss")
                                                                    : QStringLiteral("HH:mm"));
}

QString ClockPlayer::dateText(const QDate& date) const {
    const QString format =
        settings_.value(QStringLiteral("date.format"), QStringLiteral("d MMMM yyyy, dddd"));
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(date, format);
}

void ClockPlayer::render(QPainter& p, const QRectF& target, const QDateTime& now) const {
    if (!valid_)
        return;
    // A width that is not a number reads as 0; the lower bound of 1 keeps the division for the
    // scale below from dividing by zero. The height is treated alike.
    const double designW =
        std::max(1.0, settings_.value(QStringLiteral("width"), QStringLiteral("257")).toDouble());
    const double designH =
        std::max(1.0, settings_.value(QStringLiteral("height"), QStringLiteral("65")).toDouble());
    // "Show all": the whole clock, in its own proportions, centred in the target.
    const double scale = std::min(target.width() / designW, target.height() / designH);
    if (scale <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the origin so that the scaled clock sits in the middle. With a design of 257 x 65 and
    // a target of 514 x 260 at (0, 0), the scale is min(2, 4) = 2, the clock takes 514 x 130, and
    // the origin lands at (0, 65). From here on, coordinates are design pixels.
    p.translate(target.center().x() - designW * scale / 2, target.center().y() - designH * scale / 2);
    p.scale(scale, scale);
    // The inset of half a pixel keeps the one-pixel outline, which is centred on its path, inside
    // the design area.
    const QRectF panel(0.5, 0.5, designW - 1, designH - 1);
    const double radius = settings_.value(QStringLiteral("radius"), QStringLiteral("8")).toDouble();

    const QStringList bg =
        settings_.value(QStringLiteral("background")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QLinearGradient fill(0, 0, 0, designH);
    fill.setColorAt(0, QColor(bg.value(0, QStringLiteral("#f7fbff"))));
    // The lower colour falls back to the upper one, so a single colour gives a plain panel; with
    // no colour at all both defaults apply.
    fill.setColorAt(1, QColor(bg.value(1, bg.value(0, QStringLiteral("#dbe8f6")))));
    p.setBrush(fill);
    p.setPen(QPen(colour(QStringLiteral("border"), QColor(0x8e, 0xb0, 0xd8)), 1));
    p.drawRoundedRect(panel, radius, radius);

    double textLeft = 10;
    const QTime time = now.time();
    if (flag(QStringLiteral("dial"), true)) {
        // The dial's diameter follows from the height: 65 gives 53, with a margin of 6 on each
        // side. The text then starts at 6 + 53 + 10 = 69 instead of 10.
        const double d = designH - 12;
        const QPointF c(6 + d / 2, designH / 2);
        p.setPen(QPen(colour(QStringLiteral("dial.rim"), QColor(0x2f, 0x5f, 0x9e)), 2));
        QRadialGradient face(c, d / 2);
        face.setColorAt(0, Qt::white);
        face.setColorAt(1, colour(QStringLiteral("dial.face"), QColor(0xee, 0xf4, 0xfb)));
        p.setBrush(face);
        p.drawEllipse(c, d / 2, d / 2);
        const QColor hands = colour(QStringLiteral("dial.hands"), QColor(0x1e, 0x39, 0x5b));
        for (int i = 0; i < 12; ++i) {
            // Angles run clockwise from twelve o'clock, hence sine for x and minus cosine for y.
            // Every third mark is longer and thicker.
            const double a = i * M_PI / 6;
            const double inner = i % 3 == 0 ? d / 2 - 6 : d / 2 - 4;
            p.setPen(QPen(hands, i % 3 == 0 ? 1.6 : 0.8));
            p.drawLine(QPointF(c.x() + std::sin(a) * inner, c.y() - std::cos(a) * inner),
                       QPointF(c.x() + std::sin(a) * (d / 2 - 2), c.y() - std::cos(a) * (d / 2 - 2)));
        }
        const double seconds = time.second() + time.msec() / 1000.0;
        const double minutes = time.minute() + seconds / 60.0;
        // The fractions carry over from the smaller unit, so the hour hand creeps between marks:
        // at 15:30:00 this is 3.5, an angle of 105 degrees.
        const double hours = time.hour() % 12 + minutes / 60.0;
        auto hand = [&](double angle, double length, double width, const QColor& colour) {
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c, QPointF(c.x() + std::sin(angle) * length, c.y() - std::cos(angle) * length));
        };
        hand(hours * M_PI / 6, d * 0.26, 2.6, hands);
        hand(minutes * M_PI / 30, d * 0.38, 1.8, hands);
        // Takes whole seconds, so this hand jumps once a second in step with the digits, while the
        // minute hand moves smoothly.
        hand(time.second() * M_PI / 30, d * 0.42, 0.9,
             colour(QStringLiteral("dial.second"), QColor(0xd9, 0x45, 0x2b)));
        p.setPen(Qt::NoPen);
        p.setBrush(hands);
        p.drawEllipse(c, 1.8, 1.8);
        textLeft = 6 + d + 10;
    }
    const QRectF text(textLeft, 4, designW - textLeft - 8, designH - 8);
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(static_cast<int>(designH * 0.42));
    big.setBold(true);
    p.setFont(big);
    p.setPen(colour(QStringLiteral("time.colour"), QColor(0x1e, 0x39, 0x5b)));
    p.drawText(QRectF(text.left(), text.top(), text.width(), text.height() * 0.62),
               Qt::AlignLeft | Qt::AlignVCenter, timeText(time));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(std::max(8, static_cast<int>(designH * 0.17)));
    p.setFont(small);
    p.setPen(colour(QStringLiteral("date.colour"), QColor(0x4a, 0x6a, 0x93)));
    p.drawText(QRectF(text.left(), text.top() + text.height() * 0.62, text.width(), text.height() * 0.38),
               Qt::AlignLeft | Qt::AlignTop, dateText(now.date()));
    p.restore();
}

void ClockPlayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    render(p, QRectF(rect()), QDateTime::currentDateTime());
}
