#pragma once
// Message boxes: a text, a title, an icon and a set of buttons; the answer is the button pressed.
//
// A box without a title of its own shows the application's title. Tests replace the user with an
// answerer (ScopedAnswerer) that sees every box and gives the answer.

#include <functional>
#include <QString>

namespace forms {

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct MessageRequest {
    QString text;
    QString title; // as shown (the application's title when the caller gave none)
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

// Shows a modal message box and returns the button pressed. Closing the box without a button
// answers Cancel where the box has one, otherwise Ok (or No for Yes/No).
Answer msgBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString& title = {});

using Answerer = std::function<Answer(const MessageRequest&)>;

// While it lives, every message box goes to `answerer` instead of the screen.
class ScopedAnswerer {
public:
    explicit ScopedAnswerer(Answerer answerer);
    ~ScopedAnswerer();
    ScopedAnswerer(const ScopedAnswerer&) = delete;
    ScopedAnswerer& operator=(const ScopedAnswerer&) = delete;

private:
    Answerer previous_;
};

} // namespace forms
