// Host services: colours, units, the property store's typed values, pictures by content, errors,
// late-bound access and the form that holds a control.

#include "platform/host/Control.h"
#include "platform/host/Dispatch.h"
#include "platform/host/Errors.h"
#include "platform/host/FormSite.h"
#include "platform/host/OleColor.h"
#include "platform/host/Picture.h"
#include "platform/host/PropertyBag.h"
#include "platform/host/Units.h"
#include "tests/support/HostErrors.h"

#include <functional>
#include <gtest/gtest.h>
#include <QBuffer>
#include <QFrame>
#include <QImageWriter>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace host;
using testing_support::hostErrorNumber;

// Three encodings are told apart by the top byte: 0x00 is a plain RGB value, 0x80 an index into
// the system colour table, and 0x02 an RGB value whose top byte is dropped. What can't be resolved
// comes back as an empty optional, so a failed translation can't be mistaken for black, which is a
// valid result.
TEST(OleColor, TranslatesPlainSystemAndInvalidValues) {
    struct Case {
        OleColor in;
        std::optional<OleColor> out;
    };
    const Case cases[] = {
        {0x00123456, 0x00123456},         {0x8000000F, rgb(240, 240, 240)}, // button face
        {0x8000000C, rgb(171, 171, 171)},                                   // application workspace
        {0x80000012, rgb(0, 0, 0)},                                         // button text
        {0x8000001E, rgb(240, 240, 240)},                                   // last index of the table
        {0x8000001F, std::nullopt},                                         // past the table
        {0x02FF00FF, 0x00FF00FF},                                           // palette-relative RGB
        {0x01000005, std::nullopt},                                         // palette index without a palette
        {0x7F000000, std::nullopt},
    };
    // The failing input is printed in hexadecimal, the base the table is written in.
    for (const Case& c : cases)
        EXPECT_EQ(translate(c.in), c.out) << std::hex << c.in;
    EXPECT_EQ(realColor(0x8000001F), 0u); // what GetRealColor gives for a failed translation
    EXPECT_EQ(toQColor(0x8000000F), QColor(240, 240, 240));
    // Red sits in the low byte, the reverse of Qt's own order: 1, 2, 3 becomes 3 << 16 | 2 << 8 |
    // 1.
    EXPECT_EQ(fromQColor(QColor(1, 2, 3)), 0x030201u);
}

TEST(Units, ConvertTwipsHimetricAndPixelsAt96Dpi) {
    // An inch has 1440 twips, so at 96 dpi one pixel is 1440 / 96 = 15 of them.
    EXPECT_EQ(units::kTwipsPerPixel, 15);
    EXPECT_EQ(units::twipsToPixels(300), 20);
    EXPECT_EQ(units::twipsToPixels(31), 2);   // 2.07
    EXPECT_EQ(units::twipsToPixels(22.5), 2); // 1.5 goes to the even 2
    EXPECT_EQ(units::twipsToPixels(37.5), 2); // 2.5 goes to the even 2
    // An inch is 2540 himetric units: 16 × 2540 / 96 = 423.33, rounded to 423.
    EXPECT_EQ(units::pixelsToHimetric(16), 423);
    EXPECT_NEAR(units::himetricToPixelsF(423), 15.987, 0.001);
    // The rounding loss of the step above is undone here: 15.987 goes to 16, so this size survives
    // the trip to himetric and back.
    EXPECT_EQ(units::himetricToPixels(423), 16);
    EXPECT_EQ(units::nint(3.5), 4);
    // The negative tie is the telling one: rounding half away from zero would also give 4 for 3.5,
    // but −3 here.
    EXPECT_EQ(units::nint(-2.5), -2);
}

// A value equal to the default given at the write is left out of the bag, so the reader has to
// pass the same default to get it back. The reads below mostly use a default that differs from the
// stored value, which shows that the result came from the bag.
TEST(PropertyBag, TypedValuesRoundTripAndDefaultsAreNotStored) {
    PropertyBag bag;
    bag.writeByte("B", 300, 2);  // kept as a Byte: 300 → 44
    bag.writeInteger("I", 8, 8); // equal to its default: not stored
    bag.writeLong("L", 0xE6E6E6, 0x8000000F);
    bag.writeSingle("S", 0.5, 0);
    bag.writeBoolean("T", true, false);
    // The non-ASCII letter makes the byte form at the end of the test prove its text encoding too.
    bag.writeString("Txt", "Şenol", "");
    bag.writeLong("Always", 0); // no default: always stored
    EXPECT_EQ(bag.readByte("B", 0), 44);
    EXPECT_FALSE(bag.contains("I"));
    // Nothing is stored under this name, so the 8 is the reader's own default.
    EXPECT_EQ(bag.readInteger("I", 8), 8);
    EXPECT_EQ(bag.readLong("L", 0), 0xE6E6E6);
    EXPECT_FLOAT_EQ(bag.readSingle("S", 0), 0.5f);
    EXPECT_TRUE(bag.readBoolean("T", false));
    EXPECT_EQ(toLongValue(bag.raw("T")), -1); // True is −1 as a number
    EXPECT_EQ(bag.readString("Txt", ""), "Şenol");
    EXPECT_TRUE(bag.contains("Always"));

    // A Long written with an Integer-typed default compares as numbers.
    bag.writeLong("Style", 1, 1);
    EXPECT_FALSE(bag.contains("Style"));

    // Texts stored by hand convert to numbers, "&H" ones as hexadecimal.
    PropertyBag texts;
    // An invalid QVariant as default means there is nothing to compare with, so the text is stored
    // as it stands.
    texts.write("Angle", QString("125"), QVariant());
    texts.write("Colour", QString("&H00E0E0E0"), QVariant());
    EXPECT_EQ(texts.readInteger("Angle", 0), 125);
    EXPECT_EQ(texts.readLong("Colour", 0), 0xE0E0E0);

    // The byte form keeps every typed value.
    const PropertyBag back = PropertyBag::deserialize(bag.serialize());
    EXPECT_EQ(back, bag);
}

namespace {
// Encodes an image in memory. The buffer writes straight into the byte array it points to, so the
// array is declared first and outlives it. The format must be one that Qt can write; otherwise the
// array stays empty and loads as a null picture.
QByteArray encode(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(img);
    return bytes;
}
} // namespace

// The loader gets bytes alone, with no file name or format hint, so the type must come from the
// content.
TEST(Picture, LoadsByContentWhateverTheName) {
    QImage img(16, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    const Picture bmp = Picture::fromData(encode(img, "bmp"));
    EXPECT_EQ(bmp.type(), Picture::Bitmap);
    EXPECT_EQ(bmp.widthHimetric(), 423);
    // 8 pixels are 8 × 2540 / 96 = 211.67, rounded up to 212.
    EXPECT_EQ(bmp.heightHimetric(), 212);
    EXPECT_NE(bmp.handle(), 0u);
    const Picture png = Picture::fromData(encode(img, "png"));
    EXPECT_EQ(png.type(), Picture::Bitmap);
    // The handle identifies the loaded object, not its pixels: two loads of the same image differ,
    // while a copy shares the handle.
    EXPECT_NE(png.handle(), bmp.handle());
    const Picture copy = png;
    EXPECT_EQ(copy.handle(), png.handle()); // the same picture object

    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    EXPECT_EQ(Picture::fromData(encode(icon, "ico")).type(), Picture::Icon);

    // Empty input is a null picture and raises nothing; only bytes that are present but unusable
    // raise 481.
    EXPECT_TRUE(Picture::fromData(QByteArray()).isNull());
    // Turns the outcome into a number, with 0 for a load that raised nothing.
    auto errorOf = [](const QByteArray& bytes) {
        try {
            Picture::fromData(bytes);
        } catch (const HostError& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(errorOf("not a picture at all"), 481);
    EXPECT_EQ(errorOf(QByteArray::fromHex("D7CDC69A0000000000000000")), 481); // placeable metafile

    // Pictures travel through the store by content.
    PropertyBag bag;
    bag.writePicture("Picture", png);
    const PropertyBag back = PropertyBag::deserialize(bag.serialize());
    const Picture again = back.readPicture("Picture");
    // The picture is rebuilt from bytes, so type and pixels are compared and not the handle.
    EXPECT_EQ(again.type(), Picture::Bitmap);
    EXPECT_EQ(again.image().pixel(3, 3), png.image().pixel(3, 3));
}

// The flag is the user mode: false is the designer, true a running form. It picks the number for
// read-only properties; an unsupported member has a single number.
TEST(Errors, ReadOnlyPropertiesRaise387AtDesignAnd382AtRunTime) {
    EXPECT_EQ(readOnlyPropertyError("FileSize", false).number(), 387);
    EXPECT_EQ(readOnlyPropertyError("FileSize", true).number(), 382);
    EXPECT_EQ(notSupportedError("Nope").number(), 438);
}

namespace {
// A control with one property a host may read but not set.
class ReadOnlySample : public Control {
    Q_OBJECT
    Q_PROPERTY(int Count READ count WRITE setCount)
    Q_PROPERTY(quintptr hWnd READ handle)
public:
    // The mode is fixed at construction, before a test reaches the control through a dispatch.
    explicit ReadOnlySample(bool userMode) {
        Ambient a;
        a.userMode = userMode;
        setAmbient(a);
    }
    void initProperties() override {}
    void readProperties(const PropertyBag&) override {}
    void writeProperties(PropertyBag&) const override {}
    int count() const { return count_; }
    void setCount(int c) { count_ = c; }
    // hWnd is declared without a WRITE function, which is what makes it read-only to the dispatch.
    // The fixed 42 shows that a read reached this getter.
    quintptr handle() const { return 42; }

private:
    int count_ = 0;
};

// A plain QObject, not a Control, so it carries no ambient to ask for the mode. It offers one
// writable property, one read-only one and one method.
class Sample : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ count WRITE setCount)
    Q_PROPERTY(QString Name READ name)
public:
    int count() const { return count_; }
    void setCount(int c) { count_ = c; }
    QString name() const { return QStringLiteral("x"); }
    // Q_INVOKABLE enters the method in the meta-object; without it a lookup by name would not find
    // it.
    Q_INVOKABLE void Refresh() { ++refreshed; }
    int refreshed = 0;

private:
    int count_ = 0;
};
} // namespace

TEST(Dispatch, ReadsWritesAndCallsByNameAndRefusesUnknownMembers) {
    Sample s;
    QObjectDispatch d(&s);
    // The property is an int but the value is a 16-bit integer, so the write has to convert it.
    d.setProperty("Count", QVariant::fromValue<qint16>(7));
    EXPECT_EQ(s.count(), 7);
    EXPECT_EQ(d.getProperty("Count").toInt(), 7);
    d.call("Refresh");
    EXPECT_EQ(s.refreshed, 1);
    EXPECT_EQ(hostErrorNumber([&] { d.getProperty("Missing"); }), 438);
    EXPECT_EQ(hostErrorNumber([&] { d.setProperty("Missing", 1); }), 438);
    EXPECT_EQ(hostErrorNumber([&] { d.call("Missing"); }), 438);
    EXPECT_EQ(hostErrorNumber([&] { d.setProperty("Name", "y"); }), 382); // read-only, not a control: running
}

TEST(Dispatch, SettingAReadOnlyPropertyRaises387InTheDesignerAnd382AtRunTime) {
    struct Case {
        bool userMode;
        int number;
    };
    for (const Case c : {Case{false, 387}, Case{true, 382}}) {
        ReadOnlySample control(c.userMode);
        QObjectDispatch d(&control);
        EXPECT_EQ(d.getProperty("hWnd").toULongLong(), 42u);
        EXPECT_EQ(hostErrorNumber([&] { d.setProperty("hWnd", 7); }), c.number) << c.userMode;
        // Count can be set in both modes, so the error above comes from the missing setter and not
        // from the mode alone. 0 stands for no error.
        EXPECT_EQ(hostErrorNumber([&] { d.setProperty("Count", 7); }), 0);
        EXPECT_EQ(control.count(), 7);
    }
}

TEST(FormSite, TheFormOfAControlIsTheNearestWindowOrMdiChild) {
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    auto* child = new QWidget;
    auto* frameInChild = new QFrame(child);
    auto* inChild = new QWidget(frameInChild);
    // The area wraps the child in a subwindow. The form of a control inside is still the child;
    // the subwindow is only its frame.
    QMdiSubWindow* sub = area->addSubWindow(child);
    // The central widget is the MDI area itself, so this control sits in the area but in no MDI
    // child, and the search goes up to the main window.
    auto* onMain = new QWidget(main.centralWidget());
    QWidget plain;
    auto* onPlain = new QWidget(&plain);
    struct Case {
        const char* name;
        QWidget* widget;
        QWidget* form;
        QWidget* frame;
    };
    const Case cases[] = {
        {"control in a frame on an MDI child", inChild, child, sub},
        {"the MDI child itself", child, child, sub},
        {"control on the main window", onMain, &main, &main},
        {"control on a plain form", onPlain, &plain, &plain},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formOf(c.widget), c.form) << c.name;
        FormSite* site = FormSite::of(c.widget);
        // An assertion, because the lines below dereference the site.
        ASSERT_NE(site, nullptr) << c.name;
        EXPECT_EQ(site->window(), c.form) << c.name;
        EXPECT_EQ(site->frame(), c.frame) << c.name;
        EXPECT_EQ(site->isMdiChild(), c.frame == sub) << c.name;
        // Only the main window holds an MDI area; the plain form has none and must answer false.
        EXPECT_EQ(site->isMdiForm(), c.form == &main) << c.name;
        EXPECT_EQ(FormSite::of(c.widget), site) << c.name; // one site per form
    }
    EXPECT_EQ(FormSite::of(nullptr), nullptr);
}

#include "HostTest.moc"
