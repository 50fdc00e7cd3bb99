#pragma once
// The program's own progress bar: a value between a lower and an upper end, drawn as a rounded,
// two-tone gradient bar with a caption.
//
// The control keeps its drawing on a retained surface that it redraws completely after every
// property change and every resize. Its properties persist in the host's property store under their
// own names; `Value`, `Max` and `Min` are kept in range (Min ≤ Value ≤ Max, Max ≥ 1, Max > Min ≥ 0).
// The "Enabled" property only greys the colours; the window itself stays enabled.

#include "platform/host/Control.h"
#include "shell/ProgressBarColours.h"

#include <QFont>
#include <QImage>
#include <QString>

class ProgressBar : public host::Control {
    Q_OBJECT
    Q_PROPERTY(int Value READ value WRITE setValue)
    Q_PROPERTY(int Max READ max WRITE setMax)
    Q_PROPERTY(int Min READ min WRITE setMin)
    Q_PROPERTY(int RoundedValue READ roundedValue WRITE setRoundedValue)
    Q_PROPERTY(bool Enabled READ colourEnabled WRITE setColourEnabled)
    Q_PROPERTY(int Theme READ theme WRITE setTheme)
    Q_PROPERTY(int TextStyle READ textStyle WRITE setTextStyle)
    Q_PROPERTY(int Orientations READ orientations WRITE setOrientations)
    Q_PROPERTY(int TextAlignment READ textAlignment WRITE setTextAlignment)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(quint32 TextEffectColor READ textEffectColor WRITE setTextEffectColor)
    Q_PROPERTY(int TextEffect READ textEffect WRITE setTextEffect)
    Q_PROPERTY(quint32 TextForeColor READ textForeColor WRITE setTextForeColor)
    Q_PROPERTY(QFont TextFont READ textFont WRITE setTextFont)
    Q_PROPERTY(quint32 PBSCustomeColor1 READ pbsCustomeColor1 WRITE setPbsCustomeColor1)
    Q_PROPERTY(quint32 PBSCustomeColor2 READ pbsCustomeColor2 WRITE setPbsCustomeColor2)

public:
    // The caption a new instance starts with.
    static const QString NewInstanceText;

    explicit ProgressBar(QWidget* parent = nullptr);

    int value() const { return value_; }
    void setValue(int newValue);
    int max() const { return max_; }
    void setMax(int newValue);
    int min() const { return min_; }
    void setMin(int newValue);
    int roundedValue() const { return roundedValue_; }
    void setRoundedValue(int newValue);
    bool colourEnabled() const { return enabled_; }
    void setColourEnabled(bool newValue);
    int theme() const { return theme_; }
    void setTheme(int newValue);
    // 1 the value, 2 the percentage, 3 the Text property, anything else no caption.
    int textStyle() const { return textStyle_; }
    void setTextStyle(int newValue);
    // 1 horizontal, 2 vertical, anything else neither track nor bar.
    int orientations() const { return orientations_; }
    void setOrientations(int newValue);
    // 1 to 9: left, centre, right column × top, middle, bottom row.
    int textAlignment() const { return textAlignment_; }
    void setTextAlignment(int newValue);
    QString text() const { return text_; }
    void setText(const QString& newValue);
    OleColor textEffectColor() const { return textEffectColor_; }
    void setTextEffectColor(OleColor newValue);
    // 1 plain, 2 raised, 3 sunken, 4 outlined, 5 shadowed, anything else no caption.
    int textEffect() const { return textEffect_; }
    void setTextEffect(int newValue);
    OleColor textForeColor() const { return textForeColor_; }
    void setTextForeColor(OleColor newValue);
    QFont textFont() const { return textFont_; }
    void setTextFont(const QFont& newValue);
    OleColor pbsCustomeColor1() const { return custom1_; }
    void setPbsCustomeColor1(OleColor newValue);
    OleColor pbsCustomeColor2() const { return custom2_; }
    void setPbsCustomeColor2(OleColor newValue);

    // The caption the control draws for its TextStyle, empty for none.
    QString captionText() const;
    // The percentage Value × 100 / Max (Min plays no part).
    double percentage() const;
    // The retained drawing.
    const QImage& surface() const { return surface_; }

    // The drawing routines of the control (see ProgressBarColours.h).
    void GradientTwoColour(QPainter& hdc, int Direction, OleColor StartColor, OleColor EndColor, int Left,
                           int top, int Width, int Height);
    void DrawGradientFourColour(QPainter& ObjectHDC, int Left, int top, int Width, int Height,
                                OleColor TopLeftColour, OleColor TopRightColour, OleColor BottomLeftColour,
                                OleColor BottomRightColour);
    void About() {}

    void initProperties() override;
    void readProperties(const host::PropertyBag& bag) override;
    void writeProperties(host::PropertyBag& bag) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void changed(const char* name);
    void repaintSurface();
    void drawCaption(QPainter& painter, const QString& caption);

    int value_ = 0;
    int max_ = 0;
    int min_ = 0;
    int roundedValue_ = 0;
    bool enabled_ = true;
    int theme_ = 0;
    int textStyle_ = 0;
    int orientations_ = 0;
    int textAlignment_ = 0;
    QString text_;
    OleColor textEffectColor_ = 0;
    int textEffect_ = 0;
    OleColor textForeColor_ = 0;
    QFont textFont_;
    OleColor custom1_ = 0;
    OleColor custom2_ = 0;

    ColourScheme scheme_; // the colours of the last repaint
    QImage surface_;
};
