#include "platform/host/OleColor.h"

namespace host {

namespace {
// The classic desktop colour scheme, as RGB(red, green, blue) per index 0..30.
constexpr OleColor kSystemColors[sys::Count] = {
    rgb(200, 200, 200), // 0 scroll bar
    rgb(0, 0, 0),       // 1 desktop
    rgb(153, 180, 209), // 2 active caption
    rgb(191, 205, 219), // 3 inactive caption
    rgb(240, 240, 240), // 4 menu
    rgb(255, 255, 255), // 5 window background
    rgb(100, 100, 100), // 6 window frame
    rgb(0, 0, 0),       // 7 menu text
    rgb(0, 0, 0),       // 8 window text
    rgb(0, 0, 0),       // 9 caption text
    rgb(180, 180, 180), // 10 active border
    rgb(244, 247, 252), // 11 inactive border
    rgb(171, 171, 171), // 12 application workspace
    rgb(51, 153, 255),  // 13 highlight
    rgb(255, 255, 255), // 14 highlight text
    rgb(240, 240, 240), // 15 button face
    rgb(160, 160, 160), // 16 button shadow
    rgb(109, 109, 109), // 17 grey text
    rgb(0, 0, 0),       // 18 button text
    rgb(67, 78, 84),    // 19 inactive caption text
    rgb(255, 255, 255), // 20 button highlight
    rgb(105, 105, 105), // 21 3D dark shadow
    rgb(227, 227, 227), // 22 3D light
    rgb(0, 0, 0),       // 23 tooltip text
    rgb(255, 255, 225), // 24 tooltip background
    rgb(0, 0, 0),       // 25 (unused)
    rgb(0, 102, 204),   // 26 hot-tracked item
    rgb(185, 209, 234), // 27 gradient of the active caption
    rgb(215, 228, 242), // 28 gradient of the inactive caption
    rgb(51, 153, 255),  // 29 menu highlight
    rgb(240, 240, 240), // 30 menu bar
};
} // namespace

OleColor sysColor(int index) {
    return index >= 0 && index < sys::Count ? kSystemColors[index] : 0;
}

std::optional<OleColor> translate(OleColor c) {
    switch (c >> 24) {
    case 0x00:
        return c;
    case 0x02:
        return c & 0x00FFFFFFu;
    case 0x80: {
        const std::uint32_t index = c & 0x00FFFFFFu;
        if (index >= static_cast<std::uint32_t>(sys::Count))
            return std::nullopt;
        return kSystemColors[index];
    }
    default:
        return std::nullopt;
    }
}

OleColor realColor(OleColor c) {
    return translate(c).value_or(0);
}

QColor toQColor(OleColor c) {
    const OleColor p = realColor(c);
    return QColor(redOf(p), greenOf(p), blueOf(p));
}

OleColor fromQColor(const QColor& c) {
    return rgb(c.red(), c.green(), c.blue());
}

} // namespace host
