#pragma once
// A FileDownload downloading into a temporary folder, with every event it raises recorded together
// with what the control showed at that moment.

#include "filedownload/FileDownload.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

struct RecordedEvent {
    QString name;          // "GetinfoCompleted", "DownloadComplete", "DownloadBroken", "ChunkCompleted"
    int code = -1;         // ErrCode of DownloadBroken
    int chunkSize = 0;     // ChunkSize when the event came
    int progress = 0;      // the progress bar's value when the event came
    qint32 downloaded = 0; // DownloadedBytes when the event came
};

class DownloadFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        target = folder.filePath(QStringLiteral("file.bin"));
        control = std::make_unique<korvabel::FileDownload>();
        control->initProperties();
        control->resize(200, 24);
        control->setDownloadtoFile(target);
        auto* c = control.get();
        QObject::connect(c, &korvabel::FileDownload::GetinfoCompleted, c,
                         [this] { record(QStringLiteral("GetinfoCompleted")); });
        QObject::connect(c, &korvabel::FileDownload::DownloadComplete, c,
                         [this] { record(QStringLiteral("DownloadComplete")); });
        QObject::connect(c, &korvabel::FileDownload::DownloadBroken, c,
                         [this](int code) { record(QStringLiteral("DownloadBroken"), code); });
        QObject::connect(c, &korvabel::FileDownload::ChunkCompleted, c, [this] {
            record(QStringLiteral("ChunkCompleted"));
            if (onChunk)
                onChunk();
        });
    }

    void TearDown() override {
        control.reset();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor was left on";
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    void record(const QString& name, int code = -1) {
        events.push_back(
            {name, code, control->ChunkSize(), control->progressValue(), control->downloadedBytes()});
    }

    QStringList names(size_t from = 0) const {
        QStringList list;
        for (size_t i = from; i < events.size(); ++i)
            list << (events[i].code >= 0 ? QStringLiteral("%1(%2)").arg(events[i].name).arg(events[i].code)
                                         : events[i].name);
        return list;
    }

    // Waits until an event ends the running operation (complete, broken or the size reply).
    bool waitForEnd(size_t from = 0, int timeoutMs = 15000) {
        return QTest::qWaitFor(
            [&] {
                for (size_t i = from; i < events.size(); ++i)
                    if (events[i].name != QLatin1String("ChunkCompleted"))
                        return true;
                return false;
            },
            timeoutMs);
    }

    // Lets the event loop run for a while (to show that nothing more happens).
    static void settle(int ms = 300) { QTest::qWait(ms); }

    // Waits until the download has been stopped (Mode 4, by a cancel or by the host), however slow the
    // machine, then lets the event loop run for a while.
    void settleOnceStopped(int ms = 300) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return control->Mode() == 4; }, 20000)) << "the download never stopped";
        settle(ms);
    }

    QTemporaryDir folder;
    QString target;
    std::unique_ptr<korvabel::FileDownload> control;
    std::vector<RecordedEvent> events;
    std::function<void()> onChunk;
};
