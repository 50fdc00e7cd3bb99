// The main window's galleries and the routines that draw their items, the gallery grid of the command
// bars, and the right-button handler that opens the context menu.

#include "platform/commandbars/Gallery.h"

#include "shell/FrmMenu1.h"
#include "tests/controls/TestFont.h"
#include "tests/shell/ShellFixture.h"

#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

using commandbars::Control;
using commandbars::ControlType;
using commandbars::GalleryItem;
using commandbars::GalleryItems;
using commandbars::GalleryView;
using commandbars::ItemState;

// Colours in assertion messages.
inline void PrintTo(const QColor& c, std::ostream* os) {
    *os << "(" << c.red() << ", " << c.green() << ", " << c.blue() << ")";
}

namespace {

class GalleryTest : public shell_test::ShellTest {
protected:
    GalleryTest() : menu(load(folder.path())) { messages.clear(); }

    // The main window of a program folder with its pictures.
    static FrmMenu1& load(const QString& programFolder) {
        shell_test::copyProgramFiles(programFolder);
        return forms::shared<FrmMenu1>();
    }
    FrmMenu1& menu;

    // An image of `size` in the popup bar's background, with `draw` painted over it.
    static QImage paint(QSize size, const std::function<void(QPainter&)>& draw) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter p(&image);
        draw(p);
        return image;
    }
    QImage background(QSize size, const QRect& rect, ItemState state) const {
        return paint(size,
                     [&](QPainter& p) { menu.CommandBars->paintManager().fillPopupBarItem(p, rect, state); });
    }
};

// The labels and items of a gallery, in order: "label:<caption>" or the item's identifier.
QStringList layout(const GalleryItems& items) {
    QStringList out;
    for (int i = 0; i < items.count(); ++i) {
        const GalleryItem& item = *items.at(i);
        out << (item.isLabel() ? QStringLiteral("label:") + item.caption() : QString::number(item.id()));
    }
    return out;
}

TEST_F(GalleryTest, TheShapeGalleryHoldsSixGroupsOfPicturedShapes) {
    GalleryItems* shapes = menu.CreateShapeGallery();
    EXPECT_EQ(shapes->id(), 2007);
    const struct {
        const char* label;
        int first, last;
    } groups[] = {{"Lines", 6000, 6011},     {"Basic Shapes", 6012, 6043}, {"Block Arrows", 6044, 6070},
                  {"Flowchart", 6071, 6098}, {"Callouts", 6099, 6118},     {"Stars and Banners", 6119, 6134}};
    QStringList expected;
    for (const auto& g : groups) {
        expected << QStringLiteral("label:") + QString::fromLatin1(g.label);
        for (int id = g.first; id <= g.last; ++id)
            expected << QString::number(id);
    }
    EXPECT_EQ(layout(*shapes), expected);
    for (int id = 6000; id <= 6134; ++id) {
        ASSERT_NE(shapes->find(id), nullptr) << id;
        EXPECT_EQ(shapes->find(id)->caption(), QString::number(id));
        EXPECT_FALSE(shapes->images().pixmap(id, 16).isNull()) << id;
    }
    // Each shape has a picture of its own.
    EXPECT_NE(shapes->images().pixmap(6012, 16).toImage(), shapes->images().pixmap(6014, 16).toImage());
}

TEST_F(GalleryTest, TheColourGalleriesHoldTheirColoursInOrder) {
    const struct {
        GalleryItems* items;
        int id;
        QStringList layout;
        std::vector<std::pair<int, QColor>> colours;
    } galleries[] = {
        {menu.CreateColorGallery(),
         2010,
         {"label:Theme Colors",
          "6200",
          "6201",
          "6202",
          "6203",
          "6204",
          "6205",
          "6206",
          "6207",
          "6208",
          "6209",
          "label:Standard Colors",
          "6400",
          "6401",
          "6402",
          "6403",
          "6404",
          "6405",
          "6406",
          "6407",
          "6408",
          "6409"},
         {{6200, QColor(255, 255, 255)}, {6201, QColor(0, 0, 0)},       {6202, QColor(31, 73, 125)},
          {6203, QColor(238, 236, 225)}, {6204, QColor(79, 129, 189)},  {6205, QColor(192, 80, 77)},
          {6206, QColor(155, 187, 89)},  {6207, QColor(128, 100, 162)}, {6208, QColor(75, 172, 198)},
          {6209, QColor(247, 150, 70)},  {6400, QColor(192, 0, 0)},     {6401, QColor(255, 0, 0)},
          {6402, QColor(255, 192, 0)},   {6403, QColor(255, 255, 0)},   {6404, QColor(146, 208, 80)},
          {6405, QColor(0, 176, 80)},    {6406, QColor(0, 176, 240)},   {6407, QColor(0, 112, 192)},
          {6408, QColor(0, 32, 96)},     {6409, QColor(112, 48, 160)}}},
        {menu.CreateStandardColorGallery(),
         2012,
         {"6423", "6420", "6421", "6422", "6424", "6425", "6426", "6427", "6428", "6429"},
         {{6423, QColor(255, 255, 0)},
          {6420, QColor(0, 255, 0)},
          {6421, QColor(0, 255, 255)},
          {6422, QColor(255, 0, 255)},
          {6424, QColor(0, 0, 255)},
          {6425, QColor(255, 0, 0)},
          {6426, QColor(0, 0, 128)},
          {6427, QColor(0, 128, 128)},
          {6428, QColor(0, 128, 0)},
          {6429, QColor(128, 0, 128)}}},
    };
    for (const auto& g : galleries) {
        EXPECT_EQ(g.items->id(), g.id);
        EXPECT_EQ(layout(*g.items), g.layout) << g.id;
        for (const auto& [id, colour] : g.colours)
            EXPECT_EQ(g.items->find(id)->data().value<QColor>(), colour) << id;
    }
}

// A colour item is a swatch in a frame: grey, or orange and light orange when selected; each inset
// from the item's rectangle, one pixel more at the bottom.
TEST_F(GalleryTest, AColourItemIsASwatchInAFrame) {
    GalleryItems* colours = menu.CreateColorGallery();
    const GalleryItem& blue = *colours->find(6204); // (79, 129, 189)
    const QSize size(40, 40);
    const QRect item(10, 10, 17, 17);
    const QColor swatch(79, 129, 189);
    const QColor grey(197, 197, 197);
    const QColor orange(242, 148, 54);
    const QColor light(255, 226, 148);
    const struct {
        bool selected;
        std::vector<std::pair<QPoint, QColor>> samples; // an invalid colour: the popup bar's background
    } cases[] = {
        {false,
         {{{11, 11}, QColor()},
          {{12, 12}, grey},
          {{24, 12}, grey},
          {{12, 23}, grey},
          {{13, 13}, swatch},
          {{23, 22}, swatch},
          {{13, 23}, grey},
          {{25, 12}, QColor()},
          {{12, 24}, QColor()}}},
        {true,
         {{{11, 11}, QColor()},
          {{12, 12}, orange},
          {{12, 23}, orange},
          {{13, 13}, light},
          {{13, 22}, light},
          {{14, 14}, swatch},
          {{22, 21}, swatch},
          {{14, 22}, light},
          {{14, 23}, orange},
          {{12, 24}, QColor()}}},
    };
    for (const auto& c : cases) {
        const ItemState state{true, c.selected, false, false};
        bool drawn = false;
        const QImage image =
            paint(size, [&](QPainter& p) { drawn = menu.ColorGallery_DrawItem(p, blue, item, state); });
        EXPECT_TRUE(drawn);
        const QImage plain = background(size, item, state);
        for (const auto& [at, colour] : c.samples)
            EXPECT_EQ(image.pixelColor(at), colour.isValid() ? colour : plain.pixelColor(at))
                << (c.selected ? "selected" : "not selected") << " at " << at.x() << "," << at.y();
    }
    // A label is left to the gallery: nothing is drawn.
    bool drawn = true;
    const QImage untouched = paint(size, [&](QPainter& p) {
        drawn = menu.ColorGallery_DrawItem(p, *colours->at(0), item, ItemState{});
    });
    EXPECT_FALSE(drawn);
    EXPECT_EQ(untouched, paint(size, [](QPainter&) {}));
}

// A font item shows its caption in the font it names, on the popup bar's background of its state,
// indented by four pixels, centred from top to bottom and cut with an ellipsis where it is too long.
TEST_F(GalleryTest, AFontItemShowsItsCaptionInTheFontItNames) {
    testFontFamily(); // the test's own DejaVu Sans
    const QSize size(200, 30);
    const QRect item(0, 0, 200, 30);
    auto draw = [&](const QString& caption, ItemState state, QRect rect) {
        GalleryItem font(7618, caption, false);
        bool drawn = false;
        const QImage image =
            paint(size, [&](QPainter& p) { drawn = menu.FontGallery_DrawItem(p, font, rect, state); });
        EXPECT_TRUE(drawn);
        return image;
    };
    for (const ItemState state :
         {ItemState{}, ItemState{true, true, false, false}, ItemState{false, false, false, false}}) {
        const QImage image = draw(QStringLiteral("DejaVu Sans"), state, item);
        const QImage plain = background(size, item, state);
        const QColor ink = menu.CommandBars->paintManager().popupBarTextColor(state);
        QRect text;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (image.pixelColor(x, y) != plain.pixelColor(x, y))
                    text |= QRect(x, y, 1, 1);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_GE(text.left(), 4);
        EXPECT_LE(std::abs(text.top() - (size.height() - 1 - text.bottom())), 4) << "centred";
        bool inked = false;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                inked = inked || image.pixelColor(x, y) == ink;
        EXPECT_TRUE(inked) << "the text colour of the state";
    }
    // The caption names the font: the same letters look different in another face.
    const QRect first(0, 0, 60, 30);
    EXPECT_NE(draw(QStringLiteral("DejaVu Sans"), {}, item).copy(first),
              draw(QStringLiteral("DejaVu Serif"), {}, item).copy(first));
    // Too long for its item: cut, so nothing reaches past the item's right edge.
    const QRect narrow(0, 0, 60, 30);
    const QImage cut = draw(QStringLiteral("DejaVu Sans Mono Book Oblique"), {}, narrow);
    const QImage plain = background(size, narrow, {});
    for (int y = 0; y < size.height(); ++y)
        for (int x = narrow.right() + 1; x < size.width(); ++x)
            ASSERT_EQ(cut.pixelColor(x, y), QColor(Qt::magenta)) << x << "," << y;
    bool changed = false;
    for (int x = 40; x < 60; ++x)
        changed = changed || cut.pixelColor(x, 15) != plain.pixelColor(x, 15);
    EXPECT_TRUE(changed) << "the ellipsis ends the cut caption";
}

// A gallery control shows its items in a grid, labels on rows of their own, drawn by the items'
// handler; the item under the pointer is drawn selected, and a click chooses it and runs the command.
TEST_F(GalleryTest, TheGalleryGridDrawsAndChoosesItems) {
    std::vector<int> executed;
    QObject::connect(menu.CommandBars, &commandbars::CommandBars::execute,
                     [&executed](Control* c) { executed.push_back(c->id()); });
    Control gallery(ControlType::Gallery, 2010, QString());
    gallery.setWidth(170);
    gallery.setHeight(74);
    gallery.setItems(menu.CreateColorGallery());
    GalleryView view(*menu.CommandBars, &gallery);
    const std::vector<QRect> rects = view.itemRects();
    ASSERT_EQ(rects.size(), 22u);
    EXPECT_EQ(rects[0], QRect(0, 0, 170, 20));    // "Theme Colors"
    EXPECT_EQ(rects[1], QRect(0, 20, 17, 17));    // 6200
    EXPECT_EQ(rects[10], QRect(153, 20, 17, 17)); // 6209
    EXPECT_EQ(rects[11], QRect(0, 37, 170, 20));  // "Standard Colors"
    EXPECT_EQ(rects[12], QRect(0, 57, 17, 17));   // 6400
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QPoint blue = rects[5].center(); // 6204
    QTest::mouseMove(&view, blue);
    QImage image = view.grab().toImage();
    EXPECT_EQ(image.pixelColor(rects[5].topLeft() + QPoint(2, 2)), QColor(242, 148, 54)); // selected
    EXPECT_EQ(image.pixelColor(rects[6].topLeft() + QPoint(2, 2)), QColor(197, 197, 197));
    EXPECT_EQ(image.pixelColor(blue), QColor(79, 129, 189));
    EXPECT_EQ(image.pixelColor(rects[0].topRight() + QPoint(-3, 2)), QColor(0xdd, 0xe7, 0xf4)); // a heading

    QTest::mouseClick(&view, Qt::LeftButton, {}, blue);
    EXPECT_EQ(gallery.selectedItem(), 6204);
    EXPECT_EQ(executed, std::vector<int>{2010});
    // A label is not an item to choose.
    QTest::mouseClick(&view, Qt::LeftButton, {}, rects[11].center());
    EXPECT_EQ(executed.size(), 1u);

    // In a popup bar the gallery stands as its grid.
    Control popup(ControlType::Popup, 0, QStringLiteral("Renkler"));
    popup.controls().add(ControlType::Gallery, 2010, QString())->setItems(gallery.items());
    QMenu* bar = menu.CommandBars->createPopupMenu(&popup, &menu);
    ASSERT_EQ(bar->actions().size(), 1);
    const auto* grid = qobject_cast<QWidgetAction*>(bar->actions().at(0));
    ASSERT_NE(grid, nullptr);
    EXPECT_NE(qobject_cast<GalleryView*>(grid->defaultWidget()), nullptr);
    delete bar;
}

TEST_F(GalleryTest, TheRightButtonOpensTheContextMenu) {
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_EQ(menu.ContextMenu_MouseUp(Qt::LeftButton, menu.mapToGlobal(QPoint(300, 300))), nullptr);
    QMenu* context = menu.ContextMenu_MouseUp(Qt::RightButton, menu.mapToGlobal(QPoint(300, 300)));
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(context->isVisible());
    QStringList items;
    for (QAction* a : context->actions()) {
        if (!a->isSeparator())
            items << a->text();
    }
    EXPECT_EQ(items, (QStringList{"Cu&t", "&Copy", "&Paste", "&Font...", "&Paragraph...", "Bullets"}));
    context->close();
}

} // namespace
