#pragma once
// OLE colours: a 32-bit value that is either a plain colour &H00BBGGRR (red in the low byte) or a
// system colour &H80000000 + index. System colours come from one fixed table (the classic desktop
// defaults below), not from the desktop the program runs on, so that drawing is the same everywhere.
//
// Translation (the runtime's OleTranslateColor without a palette):
//   high byte 0x00            -> the value itself
//   high byte 0x02 (palette-relative RGB) -> its low three bytes
//   high byte 0x80, index 0..30 -> the table entry; any larger index fails
//   any other high byte (0x01 palette index without a palette, ...) fails
// Every colour a control hands to a drawing call goes through translate(); the drawing layer
// (platform/gdi) resolves system colours itself, so a caller may pass one unchanged.

#include <cstdint>
#include <optional>
#include <QColor>

namespace host {

using OleColor = std::uint32_t;

namespace sys {
constexpr int ScrollBar = 0, Background = 1, ActiveCaption = 2, InactiveCaption = 3, Menu = 4, Window = 5,
              WindowFrame = 6, MenuText = 7, WindowText = 8, CaptionText = 9, ActiveBorder = 10,
              InactiveBorder = 11, AppWorkspace = 12, Highlight = 13, HighlightText = 14, ButtonFace = 15,
              ButtonShadow = 16, GrayText = 17, ButtonText = 18, InactiveCaptionText = 19,
              ButtonHighlight = 20, DarkShadow3D = 21, Light3D = 22, InfoText = 23, InfoBackground = 24,
              HotLight = 26, GradientActiveCaption = 27, GradientInactiveCaption = 28, MenuHighlight = 29,
              MenuBar = 30;
constexpr int Count = 31;
} // namespace sys

constexpr OleColor systemColor(int index) {
    return 0x80000000u | static_cast<std::uint32_t>(index);
}
constexpr bool isSystemColor(OleColor c) {
    return (c & 0x80000000u) != 0;
}
constexpr OleColor rgb(int r, int g, int b) {
    return static_cast<OleColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(OleColor c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int greenOf(OleColor c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int blueOf(OleColor c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// The plain colour &H00BBGGRR of a system colour index (GetSysColor); 0 for an index outside the table.
OleColor sysColor(int index);

// OleTranslateColor: the plain colour, or nothing when the value cannot be translated.
std::optional<OleColor> translate(OleColor c);

// The plain colour, black when the value cannot be translated (what the controls' GetRealColor gives).
OleColor realColor(OleColor c);

// Qt colours: an OLE colour after translation, and back (a QColor is always a plain colour).
QColor toQColor(OleColor c);
OleColor fromQColor(const QColor& c);

} // namespace host
