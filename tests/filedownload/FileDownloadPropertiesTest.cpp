// The download control's properties as a host sees them: persistence, read-only refusals, pass-through
// validation, change notices, the stored target's folder and the layout.

#include "filedownload/HostErrors.h"
#include "tests/filedownload/FileDownloadTestSupport.h"
#include "tests/filedownload/ScriptedHttpServer.h"

#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>

using korvabel::FileDownload;
using korvabel::HostError;

using PropertiesTest = DownloadFixture;

// Values equal to their defaults leave no key in the bag, so reading must supply the same defaults
// for missing keys. If the two sides disagreed, a control saved unchanged would load with
// different settings.
TEST_F(PropertiesTest, ANewControlStoresNothingAndAnEmptyStoreGivesTheDefaults) {
    FileDownload fresh;
    fresh.initProperties();
    host::PropertyBag bag;
    fresh.writeProperties(bag);
    // The key names are printed on failure to show which property was stored needlessly.
    EXPECT_TRUE(bag.keys().isEmpty()) << bag.keys().join(',').toStdString();

    FileDownload loaded;
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.Align(), 0);
    EXPECT_EQ(loaded.Appearance(), 1);
    EXPECT_EQ(loaded.BorderStyle(), 0);
    EXPECT_EQ(loaded.Orientation(), 0);
    EXPECT_EQ(loaded.Scrolling(), 0);
    EXPECT_EQ(loaded.MousePointer(), 0);
    EXPECT_EQ(loaded.RemotePort(), 80);
    EXPECT_EQ(loaded.RequestTimeout(), 60);
    EXPECT_EQ(loaded.URL(), "");
    EXPECT_EQ(loaded.DownloadtoFile(), "");
    EXPECT_EQ(loaded.FileDate(), 0.0);
    EXPECT_EQ(loaded.FileSize(), 0);
    EXPECT_EQ(loaded.DownloadedSize(), 0);
    EXPECT_FALSE(loaded.StillExecuting());
}

// The bag holds bytes while the properties answer in units of 1024: 1536 is 1.5 and goes to 2,
// 2560 is 2.5 and also goes to 2, 512 is 0.5 and goes to 0. 1535 lies just under the half and
// gives 1.
TEST_F(PropertiesTest, SizesAreKilobytesRoundedHalfToEven) {
    const std::vector<std::pair<int, int>> cases = {{1536, 2}, {2560, 2}, {512, 0},
                                                    {1535, 1}, {0, 0},    {1024, 1}};
    for (const auto& [bytes, kilobytes] : cases) {
        host::PropertyBag bag;
        bag.write(QStringLiteral("FileSize"), bytes, 0);
        bag.write(QStringLiteral("DownloadedSize"), bytes, 0);
        FileDownload loaded;
        loaded.readProperties(bag);
        EXPECT_EQ(loaded.FileSize(), kilobytes) << bytes;
        EXPECT_EQ(loaded.DownloadedSize(), kilobytes) << bytes;
    }
}

// The values chosen differ from the defaults, because a default would come back from an empty bag
// as well and prove nothing about storing.
TEST_F(PropertiesTest, SettingsSurviveSavingAndLoadingAndThePasswordIsNeverStored) {
    control->setURL(QStringLiteral("https://example.invalid/file.zip")); // takes port 443
    control->setAlign(2);
    control->setAppearance(0);
    control->setBorderStyle(1);
    control->setOrientation(1);
    control->setScrolling(1);
    control->setMousePointer(11);
    // Must come after setURL, which overwrites the port. Loading has to keep 8080 too, although
    // the stored address by itself would give 443.
    control->setRemotePort(8080);
    control->setRequestTimeout(15);
    control->setUserName(QStringLiteral("user"));
    control->setPassword(QStringLiteral("secret"));
    host::PropertyBag bag;
    control->writeProperties(bag);
    EXPECT_FALSE(bag.contains(QStringLiteral("Password")));
    EXPECT_FALSE(bag.contains(QStringLiteral("StillExecuting")));

    FileDownload loaded;
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.Align(), 2);
    EXPECT_EQ(loaded.Appearance(), 0);
    EXPECT_EQ(loaded.BorderStyle(), 1);
    EXPECT_EQ(loaded.Orientation(), 1);
    EXPECT_EQ(loaded.Scrolling(), 1);
    EXPECT_EQ(loaded.MousePointer(), 11);
    EXPECT_EQ(loaded.RemotePort(), 8080);
    EXPECT_EQ(loaded.RequestTimeout(), 15);
    EXPECT_EQ(loaded.URL(), "https://example.invalid/file.zip");
    EXPECT_EQ(loaded.UserName(), "user");
    EXPECT_EQ(loaded.Password(), "");
    // The test never sets the target file itself; the fixture's control already has it.
    EXPECT_EQ(loaded.DownloadtoFile(), target);

    // A password a store does hold is read.
    bag.write(QStringLiteral("Password"), QStringLiteral("stored"), QString());
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.Password(), "stored");
}

// Byte counts are stored unrounded. If the rounded property values were stored instead, loading
// would divide them by 1024 a second time.
TEST_F(PropertiesTest, AControlSavedAfterABrokenDownloadKeepsItsByteCounts) {
    const QByteArray content = testing_http::randomBytes(2500, 21);
    // The head promises 2500 bytes, but only 1500 follow before the connection is closed, so the
    // download ends early with both counts known.
    testing_http::ScriptedHttpServer server([&](const testing_http::Request&, testing_http::Connection& c) {
        c.send(testing_http::responseHead(
                   200, {{"Content-Length", "2500"}, {"Last-Modified", "Tue, 07 Dec 2010 23:30:00 GMT"}}) +
               content.left(1500));
        c.fin();
    });
    control->setURL(server.url());
    control->Download();
    // Download() does not wait for the transfer, so the end must be reached before the events and
    // counts are read.
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(names().last(), "DownloadBroken(11)");

    host::PropertyBag bag;
    control->writeProperties(bag);
    // raw() reads what was stored, without the conversion to kilobytes that the properties make.
    EXPECT_EQ(bag.raw(QStringLiteral("FileSize")).toInt(), 2500);
    EXPECT_EQ(bag.raw(QStringLiteral("DownloadedSize")).toInt(), 1500);
    FileDownload loaded;
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.FileSize(), 2);       // 2.44
    EXPECT_EQ(loaded.DownloadedSize(), 1); // 1.46
    EXPECT_EQ(loaded.FileDate(), control->FileDate());
    // Rules out the case where the dates above agree only because both are the default zero.
    EXPECT_NE(loaded.FileDate(), 0.0);
}

// The same refusal carries a different number depending on the ambient user mode, so the
// properties are tried in both modes on one control.
TEST_F(PropertiesTest, ReadOnlyPropertiesRefuseWith387InDesignAnd382AtRunTime) {
    for (const bool userMode : {false, true}) {
        host::Ambient ambient;
        ambient.userMode = userMode;
        control->setAmbient(ambient);
        const int expected = userMode ? 382 : 387;
        for (const char* property : {"FileDate", "FileSize", "DownloadedSize", "StillExecuting"}) {
            SCOPED_TRACE(std::string(property) + (userMode ? " at run time" : " in design"));
            // Kept to show that a refused write leaves the value as it was.
            const QVariant before = control->property(property);
            try {
                // setProperty reaches the C++ setter through Qt's meta-object system. The property
                // therefore needs a write accessor that throws; without one, setProperty would
                // merely return false and the host would see no error.
                control->setProperty(property, 5); // as a host sets it, by name
                ADD_FAILURE() << "no error";
            } catch (const HostError& e) {
                EXPECT_EQ(e.number(), expected);
                EXPECT_TRUE(e.description().contains(QLatin1String(property)));
            }
            EXPECT_EQ(control->property(property), before);
        }
    }
}

// An accepted value gives exactly one notice carrying the property's name; a refused one gives
// none and leaves the earlier value in place.
TEST_F(PropertiesTest, WritablePropertiesTellTheHostAndRefuseValuesOutOfRange) {
    QSignalSpy changes(control.get(), &host::Control::propertyChanged);
    struct Case {
        const char* name;
        QVariant good;
        QVariant bad; // invalid: refused with 380
    };
    // MousePointer shows that a valid range can have a gap: 99 is accepted though 16 is not. A
    // RequestTimeout of 0 is valid as well. The text properties have no bad value, which the empty
    // QVariant marks.
    const std::vector<Case> cases = {
        {"Align", 1, 5},
        {"Appearance", 0, 2},
        {"BorderStyle", 1, -1},
        {"Orientation", 1, 2},
        {"Scrolling", 1, 3},
        {"MousePointer", 99, 16},
        {"RemotePort", 8080, 70000},
        {"RequestTimeout", 0, -1},
        {"URL", "http://a/b", {}},
        {"UserName", "u", {}},
        {"Password", "p", {}},
        {"DownloadtoFile", "/tmp/x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spy gathers signals across rows, so it is emptied before a count is taken.
        changes.clear();
        control->setProperty(c.name, c.good);
        // This holds for URL too, although its setter also changes the port. The check is fatal
        // because the next line reads the first notice.
        ASSERT_EQ(changes.size(), 1);
        EXPECT_EQ(changes.at(0).at(0).toString(), QLatin1String(c.name));
        EXPECT_EQ(control->property(c.name), c.good);
        // An empty QVariant is not valid, so rows without a bad value stop here.
        if (c.bad.isValid()) {
            changes.clear();
            try {
                control->setProperty(c.name, c.bad);
                ADD_FAILURE() << "no error";
            } catch (const HostError& e) {
                EXPECT_EQ(e.number(), 380);
            }
            EXPECT_EQ(control->property(c.name), c.good);
            EXPECT_TRUE(changes.isEmpty());
        }
    }
    // The public fields are plain fields: no notice, and RetryCount is never touched by the control.
    changes.clear();
    control->setRetryCount(3);
    control->setChunkSize(10);
    EXPECT_TRUE(changes.isEmpty());
    // Mode does check its value: 256 is one more than a byte can hold.
    EXPECT_THROW(control->setMode(256), HostError);
}

// An https address without a port gives 443, while a port written in the address is taken as
// written.
TEST_F(PropertiesTest, TheUrlSetterTakesThePortOfTheAddress) {
    control->setURL(QStringLiteral("https://example.invalid/x"));
    EXPECT_EQ(control->RemotePort(), 443);
    control->setURL(QStringLiteral("http://example.invalid:8081/x"));
    EXPECT_EQ(control->RemotePort(), 8081);
}

TEST_F(PropertiesTest, AStoredTargetLoadsAsItWasSaved) {
    // The setter takes any path, and the store keeps it as it stands: loading gives it back.
    const std::vector<QString> targets = {
        folder.filePath(QStringLiteral("inside.bin")), folder.filePath(QStringLiteral("../outside.bin")),
        QStringLiteral("/tmp/elsewhere/file.bin"), QStringLiteral("relative.bin")};
    // A fresh bag and control are used for each path, so no earlier target can be mistaken for the
    // loaded one. The path with .. must come back unresolved, and the relative one must not become
    // absolute.
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        control->setDownloadtoFile(target);
        host::PropertyBag bag;
        control->writeProperties(bag);
        FileDownload loaded;
        loaded.readProperties(bag);
        EXPECT_EQ(loaded.DownloadtoFile(), target);
    }
}

// Counts are 32-bit signed. 2147483647 is the largest that fits and is kept; anything outside the
// range, or text that is not a number, loads as 0. Cutting 4294967296 + 1536 down to its low 32
// bits would leave a believable 1536, which is why the range has to be checked before narrowing.
TEST_F(PropertiesTest, StoredByteCountsBeyondALongAreRefusedNotWrapped) {
    struct Case {
        QVariant stored;
        qint32 bytes; // what the control takes
    };
    const std::vector<Case> cases = {
        {qlonglong(2147483647), 2147483647}, {qlonglong(4294967296LL + 1536), 0}, // would wrap to 1536
        {qlonglong(2147483648LL), 0}, // would wrap to a negative count
        {qlonglong(-2147483649LL), 0},       {QStringLiteral("many"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        host::PropertyBag bag;
        bag.write(QStringLiteral("FileSize"), c.stored, 0);
        bag.write(QStringLiteral("DownloadedSize"), c.stored, 0);
        FileDownload loaded;
        loaded.readProperties(bag);
        // The byte accessors are compared because the kilobyte properties would hide small
        // differences by rounding.
        EXPECT_EQ(loaded.fileSizeBytes(), c.bytes);
        EXPECT_EQ(loaded.downloadedBytes(), c.bytes);
    }
}

TEST_F(PropertiesTest, TheBarFillsTheControlLessOneUnitOnEachSideInEitherOrientation) {
    // The bar is looked up by its object name, so renaming it breaks this test. The check that
    // follows is fatal because the pointer is used from there on.
    auto* bar = control->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    // Qt holds back resize events for a hidden widget, so the control is shown before the layout
    // is measured.
    control->show();
    control->resize(200, 24);
    // One unit is left free on each side, so 200 by 24 leaves 198 by 22.
    EXPECT_EQ(bar->geometry(), QRect(1, 1, 198, 22));
    // Turning the bar must not change the margins: 40 by 120 leaves 38 by 118.
    control->setOrientation(1);
    control->resize(40, 120);
    EXPECT_EQ(bar->geometry(), QRect(1, 1, 38, 118));
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
}
