// The background panel and its clock player.

#include "shell/ClockPlayer.h"
#include "shell/FrmTMP.h"
#include "tests/shell/ShellFixture.h"

#include <QPainter>

namespace {

class BackgroundPanelTest : public shell_test::ShellTest {
protected:
    // The copy happens in the constructor, so the files are in place before a test body starts and
    // the body can still delete some before it asks for the panel.
    BackgroundPanelTest() { shell_test::copyProgramFiles(folder.path()); }
};

// Counts pixels that are not fully transparent and have a grey value below 200, so white (255) and
// untouched transparent areas count as nothing.
int inkPixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0 && qGray(img.pixel(x, y)) < 200 ? 1 : 0;
    return n;
}

TEST_F(BackgroundPanelTest, ShowsTheLogoAndAClockThatKeepsItsPlace) {
    FrmTMP& panel = forms::shared<FrmTMP>();
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Tarvolin Yazılım"));
    EXPECT_FALSE(panel.PicLogo->picture().isNull());
    EXPECT_TRUE(panel.ClockPlayer1->isValid());
    EXPECT_TRUE(panel.ClockPlayer1->isPlaying());
    EXPECT_TRUE(panel.ClockPlayer1->loop());
    EXPECT_FALSE(panel.styleSheet().isEmpty()); // the pages' skin

    // The clock stands at its design place (3855 × 975 twips at 7440, 5280) and scales with the panel.
    panel.resize(FrmTMP::DesignWidth, FrmTMP::DesignHeight);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // At 15 twips to the pixel, 7440 / 15 = 496, 5280 / 15 = 352, 3855 / 15 = 257 and 975 / 15 =
    // 65.
    EXPECT_EQ(panel.ClockPlayer1->geometry(), QRect(496, 352, 257, 65));
    panel.resize(FrmTMP::DesignWidth * 2, FrmTMP::DesignHeight * 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.ClockPlayer1->geometry(), QRect(992, 704, 514, 130));
    EXPECT_EQ(panel.PicLogo->size(), panel.size());
    // The grab is 514 × 130 = 66820 pixels, so this low floor shows only that something dark is
    // drawn, not which time.
    EXPECT_GT(inkPixels(panel.ClockPlayer1->grab().toImage()), 200);
}

TEST_F(BackgroundPanelTest, MissingFilesLeaveAnEmptyPanel) {
    QFile::remove(folder.path() + QStringLiteral("/Saat"));
    QFile::remove(folder.path() + QStringLiteral("/Resimler/1.jpg"));
    QDir(folder.path() + QStringLiteral("/Styles")).removeRecursively();
    FrmTMP& panel = forms::shared<FrmTMP>();
    EXPECT_TRUE(panel.PicLogo->picture().isNull());
    EXPECT_FALSE(panel.ClockPlayer1->isValid());
    EXPECT_TRUE(panel.styleSheet().isEmpty());
    EXPECT_EQ(inkPixels(panel.ClockPlayer1->grab().toImage()), 0);
    // Missing files must also stay silent: no message may reach the user.
    EXPECT_TRUE(messages.empty());
}

TEST(ClockPlayer, ReadsItsClockFileAndWritesTheTimeInTurkish) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Saat"));
    // Each call replaces the whole file, and f closes on return, so the text is on disk before
    // setMovie reads it.
    auto write = [&file](const QByteArray& text) {
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
    };
    ClockPlayer player;
    write("# a clock\nTARVOLIN-SAAT 1\ntime.seconds = no\ndate.format = d MMMM yyyy, dddd\n");
    ASSERT_TRUE(player.setMovie(file));
    EXPECT_EQ(player.timeText(QTime(9, 5, 7)), QStringLiteral("09:05"));
    EXPECT_EQ(player.dateText(QDate(2026, 12, 16)), QStringLiteral("16 Aralık 2026, Çarşamba"));
    // With no settings the seconds show, which also proves that the earlier "no" does not survive
    // a new load.
    write("TARVOLIN-SAAT 1\n");
    ASSERT_TRUE(player.setMovie(file));
    EXPECT_EQ(player.timeText(QTime(23, 59, 1)), QStringLiteral("23:59:01"));

    // A file without the first line, or no file, is not a clock.
    write("width = 100\n");
    EXPECT_FALSE(player.setMovie(file));
    EXPECT_EQ(player.setting(QStringLiteral("width")), QString());
    EXPECT_FALSE(player.setMovie(dir.filePath(QStringLiteral("yok"))));
    // This format is opaque, so the white fill is what keeps the untouched image at zero ink.
    QImage img(257, 65, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    player.render(p, QRectF(img.rect()), QDateTime::currentDateTime());
    p.end();
    EXPECT_EQ(inkPixels(img), 0);
}

} // namespace
