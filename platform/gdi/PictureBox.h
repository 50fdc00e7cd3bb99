#pragma once
// A picture box: a child window of a control with a drawing surface of its own that keeps its last
// painted image, and the windowless elements a form designer places on it (labels and shapes),
// drawn above the surface in their order. Window repaints show the stored image with the elements;
// nothing of the owner's painting runs again.
//
// Pointer events go to the topmost visible, enabled label under the pointer, else to the box. Each
// target gets MouseDown, MouseUp and, when the release falls on the pressed target, Click; the second
// press of a double click gives DblClick in place of MouseDown and Click (as the forms runtime orders
// them). Positions are pixels of the box.

#include "platform/gdi/Surface.h"

#include <memory>
#include <QFont>
#include <QRect>
#include <QWidget>
#include <vector>

namespace gdi {

class PictureBox;

// A windowless element of a picture box.
class Element {
public:
    virtual ~Element() = default;
    QRect geometry() const { return rect_; }
    void setGeometry(const QRect& r);
    void move(int x, int y) { setGeometry(QRect(QPoint(x, y), rect_.size())); }
    bool isVisible() const { return visible_; }
    void setVisible(bool v);
    virtual void paint(QPainter& p) const = 0;

protected:
    explicit Element(PictureBox* owner) : owner_(owner) {}
    void changed();

private:
    PictureBox* owner_;
    QRect rect_;
    bool visible_ = true;
};

// A label: text from its top-left corner, broken at blanks to its width and cut at its edges; on its
// back colour when opaque, else over whatever lies below. A disabled label draws grey text.
class Label : public Element {
public:
    enum Alignment { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };
    explicit Label(PictureBox* owner) : Element(owner) {}

    const QString& caption() const { return caption_; }
    void setCaption(const QString& c);
    int alignment() const { return alignment_; }
    void setAlignment(int a);
    bool opaque() const { return opaque_; }
    void setOpaque(bool o);
    OleColor backColor() const { return back_; }
    void setBackColor(OleColor c);
    OleColor foreColor() const { return fore_; }
    void setForeColor(OleColor c);
    const QFont& font() const { return font_; }
    void setFont(const QFont& f);
    bool bold() const { return font_.bold(); }
    void setBold(bool b);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    // AutoSize: the label's width follows its caption (its height stays).
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool a);

    void paint(QPainter& p) const override;

private:
    void fitWidth();

    QString caption_;
    bool autoSize_ = false;
    int alignment_ = AlignLeft;
    bool opaque_ = true;
    OleColor back_ = host::systemColor(host::sys::ButtonFace);
    OleColor fore_ = host::systemColor(host::sys::ButtonText);
    QFont font_;
    bool enabled_ = true;
};

// A rectangular shape: a frame of BorderWidth pixels inside its rectangle in the border colour,
// its inside in the fill colour unless the fill style is transparent (1, the default) and on its back
// colour when its back style is opaque (1; 0 transparent, the default).
class Shape : public Element {
public:
    explicit Shape(PictureBox* owner) : Element(owner) {}

    OleColor borderColor() const { return border_; }
    void setBorderColor(OleColor c);
    OleColor fillColor() const { return fill_; }
    void setFillColor(OleColor c);
    int fillStyle() const { return fillStyle_; }
    void setFillStyle(int s);
    OleColor backColor() const { return back_; }
    void setBackColor(OleColor c);
    int backStyle() const { return backStyle_; }
    void setBackStyle(int s);

    void paint(QPainter& p) const override;

private:
    OleColor border_ = 0;
    OleColor fill_ = 0;
    int fillStyle_ = Surface::FillTransparent;
    OleColor back_ = host::systemColor(host::sys::Window);
    int backStyle_ = 0;
};

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    ~PictureBox() override;

    // The surface, at the box's present size (also before a hidden box has had its resize event).
    Surface& surface() {
        syncSize();
        return surface_;
    }
    const Surface& surface() const { return surface_; }

    // Elements, owned by the box, drawn in the order added (bringToFront moves one to the end).
    Label* addLabel();
    Shape* addShape();
    void bringToFront(const Element* e);

    // What the window shows: the surface's image with the visible elements above it.
    QImage composed() const;
    // Shows the surface's present image.
    void present() { update(); }

    // The label under a position (topmost visible and enabled), nullptr for none.
    Label* labelAt(QPoint pos) const;

signals:
    void mouseDown(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);
    void mouseMove(int button, int shift, double x, double y);
    void click();
    void dblClick();
    void labelMouseDown(gdi::Label* label, int button);
    void labelMouseUp(gdi::Label* label, int button);
    void labelClick(gdi::Label* label);
    void labelDblClick(gdi::Label* label);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void paintElements(QPainter& p) const;
    void syncSize() {
        if (surface_.width() != width() || surface_.height() != height())
            surface_.resize(width(), height());
    }

    Surface surface_;
    std::vector<std::unique_ptr<Element>> elements_;
    // The target of the press that is held: a label, or the box itself (pressedBox_).
    Label* pressedLabel_ = nullptr;
    bool pressedBox_ = false;
    bool afterDoubleClick_ = false;
};

} // namespace gdi
