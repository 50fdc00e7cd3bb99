#pragma once
// Today's date as the note windows take it; tests set another day with ScopedToday.

#include <QDate>

namespace notes {

QDate Today();

class ScopedToday {
public:
    explicit ScopedToday(QDate day);
    ~ScopedToday();
    ScopedToday(const ScopedToday&) = delete;
    ScopedToday& operator=(const ScopedToday&) = delete;

private:
    QDate previous_;
};

} // namespace notes
