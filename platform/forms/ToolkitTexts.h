#pragma once
// The toolkit's own texts in Turkish: the captions of its standard buttons and dialogs ("Look in",
// "File name", "Open") and the error texts it puts inside the program's messages, as the program's
// windows speak.

#include <QTranslator>

namespace forms {

// While it lives, the application's toolkit texts are Turkish. Made after the application object
// and gone before it. Where the system lacks the Turkish translations the texts stay as they are.
class TurkishToolkitTexts {
public:
    TurkishToolkitTexts();
    TurkishToolkitTexts(const TurkishToolkitTexts&) = delete;
    TurkishToolkitTexts& operator=(const TurkishToolkitTexts&) = delete;

    bool loaded() const { return loaded_; }

private:
    QTranslator translator_;
    bool loaded_ = false;
};

} // namespace forms
