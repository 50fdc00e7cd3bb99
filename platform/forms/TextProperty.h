#pragma once
// The text of a text box, read and written alike for one-line and multi-line boxes, as a window that
// binds boxes to the columns of a row needs it.

class QString;
class QWidget;

namespace forms {

// The text of a QLineEdit or QPlainTextEdit; the empty text for any other widget.
QString textOf(const QWidget* box);

// Sets the text of a QLineEdit or QPlainTextEdit; any other widget is left as it is.
void setTextOf(QWidget* box, const QString& text);

} // namespace forms
