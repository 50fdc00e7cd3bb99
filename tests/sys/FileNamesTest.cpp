#include "platform/sys/FileNames.h"

#include <gtest/gtest.h>

namespace {

// Every name goes to a text and back to the same bytes; the bytes that are UTF-8 are its letters.
TEST(FileNames, EveryNameComesBackByteForByte) {
    const struct {
        QByteArray bytes;
        QString text; // null: only the way back is checked
    } cases[] = {
        {"senet-\xc5\x9f\xc3\xbc\xc4\x9f.txt", QStringLiteral("senet-şüğ.txt")},
        {"bad\xff\xfe-latin\xe7.txt", QString()},
        {"\xc0\xaf-overlong", QString()},
        {"\xed\xb2\x80-encoded-surrogate", QString()}, // as a name, three bytes that are no letter
        {"\xf0\x9f\x93\x84-four-bytes", QStringLiteral("📄-four-bytes")},
        {"\xf4\x90\x80\x80-beyond", QString()},
        {"cut-at-end\xc5", QString()},
        {"/tmp/a\nb/\x80", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const QString text = sys::decodeName(c.bytes);
        EXPECT_EQ(sys::encodeName(text), c.bytes);
        if (!c.text.isNull())
            EXPECT_EQ(text, c.text);
    }
    // A text made of letters goes to their UTF-8 bytes.
    EXPECT_EQ(sys::encodeName(QStringLiteral("Çağla/Öztürk")), QByteArray("\xc3\x87"
                                                                          "a\xc4\x9f"
                                                                          "la/\xc3\x96zt\xc3\xbcrk"));
}

// A message shows a byte that is no letter as a replacement character and a control character as its
// picture, so that a name stays one readable entry.
TEST(FileNames, AShownNameIsOneReadableLine) {
    EXPECT_EQ(sys::shownName(sys::decodeName("bad\xff-latin\xe7.txt")),
              QStringLiteral("bad\uFFFD-latin\uFFFD.txt"));
    EXPECT_EQ(sys::shownName(sys::decodeName("sat\xc4\xb1r\nbir\t.txt")),
              QStringLiteral("satır\u240Abir\u2409.txt"));
    EXPECT_EQ(sys::shownName(QStringLiteral("📄 rapor")), QStringLiteral("📄 rapor"));
}

} // namespace
