#pragma once
// The skin of a window that is not part of the bars (the backstage pages, the background panel): a
// style sheet chosen by a skin folder and a colour scheme, applied to the window and its controls.
//
//   loadSkin(".../Styles/Le5", "Normalblue.ini")   reads ".../Styles/Le5/Normalblue.qss"
//
// A skin that cannot be read leaves the window in the platform's look.

#include <QString>

class QWidget;

namespace commandbars {

class SkinFramework {
public:
    // Reads the colour scheme `scheme` (its extension is replaced by ".qss") of the skin folder
    // `folder`. False when it cannot be read; the skin loaded before stays.
    bool loadSkin(const QString& folder, const QString& scheme);
    bool isLoaded() const { return !style_.isEmpty(); }
    const QString& styleSheet() const { return style_; }
    // Gives `window` the skin (nothing when none is loaded).
    void applyWindow(QWidget* window) const;

private:
    QString style_;
};

} // namespace commandbars
