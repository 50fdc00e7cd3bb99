// The causes of failed system calls as the program's messages give them.

#include "platform/sys/SystemCause.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The causes an office meets are said in Turkish, whether the number or the system's words come in;
// the rest keep the system's words.
TEST(SystemCause, CommonCausesAreSaidInTurkish) {
    const struct {
        int number;
        const char* said;
    } cases[] = {
        {EACCES, "erişim izni yok"},        {EPERM, "bu işlem için izin yok"},
        {ENOSPC, "diskte yer kalmadı"},     {ENOENT, "böyle bir dosya ya da klasör yok"},
        {EROFS, "disk salt okunur"},        {EFBIG, "dosya izin verilen en büyük boyutu aştı"},
        {EDQUOT, "diskteki kotanız doldu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(sys::causeText(c.number), QString::fromUtf8(c.said));
        EXPECT_EQ(sys::causeText(QString::fromLocal8Bit(std::strerror(c.number))), QString::fromUtf8(c.said));
    }
    EXPECT_EQ(sys::causeText(EXDEV), QString::fromLocal8Bit(std::strerror(EXDEV)));
    EXPECT_EQ(sys::causeText(QStringLiteral("Bilinmeyen bir neden")), QStringLiteral("Bilinmeyen bir neden"));

    // As a file of Qt's reports a missing file.
    QTemporaryDir dir;
    QFile missing(dir.filePath(QStringLiteral("yok/dosya.txt")));
    ASSERT_FALSE(missing.open(QIODevice::WriteOnly));
    EXPECT_EQ(sys::causeText(missing.errorString()), QStringLiteral("böyle bir dosya ya da klasör yok"));
}

} // namespace
