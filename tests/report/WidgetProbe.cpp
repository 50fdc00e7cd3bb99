// Must not build: the report engine gives its users no widgets (see CMakeLists.txt).

#include "platform/report/Report.h"

#include <QWidget>

int main() {
    QWidget w;
    return 0;
}
