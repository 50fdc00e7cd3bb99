#pragma once
// The player of the background panel's clock: it reads a clock file (the program folder's "Saat")
// and, while it plays, draws the current time from it: a panel with an analogue dial, the time in
// digits and the date in Turkish.
//
// The clock file is text: the first line that is not a comment is "TARVOLIN-SAAT 1"; then
// "key = value" lines (colours as #rrggbb, two colours for a gradient, yes/no, numbers):
//
//   width, height            the design size in pixels (the player keeps this aspect ratio)
//   background               one or two colours (top, bottom)
//   border, radius           the panel's outline and corner radius
//   dial                     yes/no: the analogue dial at the left
//   dial.face, dial.rim, dial.hands, dial.second
//   time.colour, time.seconds (yes/no)
//   date.colour, date.format (a QDate format, Turkish names)
//
// A missing or unreadable file, or one without the first line, leaves the player empty.

#include <QColor>
#include <QMap>
#include <QString>
#include <QWidget>

class QTimer;

class ClockPlayer : public QWidget {
    Q_OBJECT
public:
    explicit ClockPlayer(QWidget* parent = nullptr);

    // Loads a clock file; false (and an empty player) when it cannot be read or is not one.
    bool setMovie(const QString& file);
    QString movie() const { return file_; }
    bool isValid() const { return valid_; }

    void play();
    void stop();
    bool isPlaying() const;
    // Keeps playing (the clock has no end); kept as a setting of the player.
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }

    // The value of a setting of the loaded file ("" when absent).
    QString setting(const QString& key) const { return settings_.value(key); }
    // The text the player shows for `time` (the time line and the date line).
    QString timeText(const QTime& time) const;
    QString dateText(const QDate& date) const;

    // Draws the clock for `now` into `painter` within `target`.
    void render(QPainter& painter, const QRectF& target, const QDateTime& now) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour(const QString& key, const QColor& fallback) const;
    bool flag(const QString& key, bool fallback) const;

    QString file_;
    QMap<QString, QString> settings_;
    bool valid_ = false;
    bool loop_ = true;
    QTimer* timer_;
};
