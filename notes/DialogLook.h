#pragma once
// The look the note windows share: their Tahoma font (with its stand-ins where Tahoma is missing)
// and the blue header band across the top of the entry dialogs.

#include <QFont>

class QLabel;
class QWidget;

namespace notes {

// Tahoma, else the condensed and then the plain DejaVu Sans.
QFont tahoma(int points = 8, bool bold = false);

// The header band: white caption and help line on a blue gradient, as wide as its dialog. The
// caller places the two labels and may add controls to the band.
struct DialogHeader {
    QWidget* band = nullptr;
    QLabel* title = nullptr; // " Borçlu Bilgileri :"
    QLabel* line = nullptr;  // the line of help under it
};

// Adds the band, `height` pixels high, to the top of `dialog` (whose width is already set).
DialogHeader addDialogHeader(QWidget* dialog, int height);

} // namespace notes
