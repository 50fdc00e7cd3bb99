/*
 * Reads and writes box text by testing for the two supported widget classes; a null box reads as
 * empty and is ignored on writing.
 */
#include "platform/forms/TextProperty.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace forms {

QString textOf(const QWidget* box) {
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (const auto* multi = qobject_cast<const QPlainTextEdit*>(box))
        return multi->toPlainText();
    return {};
}

void setTextOf(QWidget* box, const QString& text) {
    // Either call replaces the whole text and clears the box's undo history.
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(box))
        multi->setPlainText(text);
}

} // namespace forms
