#pragma once
// The column layout of a grid as a window fixes it.

#include <QString>

namespace grid {

// Display types, numbered as the windows' column layouts give them.
enum class DisplayType {
    Text = 8,     // the value as text
    Currency = 6, // an amount in Turkish form, "1.234,56"
    YesNo = 11,   // a check box
};

struct ColumnLayout {
    QString key;     // the name of the database field the column shows
    QString caption; // the heading
    DisplayType type = DisplayType::Text;
    int widthTwips = 1200;
    bool hidden = false;
    bool readOnly = false;
    // A frozen column, and every column shown left of it, keeps its place while the grid scrolls
    // sideways.
    bool frozen = false;
};

} // namespace grid
