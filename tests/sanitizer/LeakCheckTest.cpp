// The leak check of the sanitized test runs: it reports a block that nothing points to, and it finishes
// whatever the addresses of the threads' dynamically allocated TLS blocks are.

#include <condition_variable>
#include <cstdint>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <QLibrary>
#include <sanitizer/lsan_interface.h>
#include <thread>
#include <vector>

namespace {

constexpr std::uintptr_t Mask = 0x5a5a5a5a5a5a5a5aULL;

// A block whose only trace is its address with the bits of `Mask` flipped: the leak check sees no
// pointer to it.
__attribute__((noinline)) std::uintptr_t hiddenBlock() {
    return reinterpret_cast<std::uintptr_t>(new char[64]) ^ Mask;
}

} // namespace

TEST(LeakCheck, ReportsABlockThatNothingPointsTo) {
    const std::uintptr_t hidden = hiddenBlock();
    EXPECT_NE(__lsan_do_recoverable_leak_check(), 0); // its report in the log is expected
    delete[] reinterpret_cast<char*>(hidden ^ Mask);
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}

// The sanitizer runtime of this toolchain takes a dynamically allocated TLS block that begins 16 bytes
// into a page for one that an old C library allocated behind a header of its own; it reads that
// "header" (in truth the allocator's words before the block) as the block's place and size, and the
// leak check dies scanning the range they give. The test environment turns the runtime's watch of the
// TLS allocations off; the blocks stay reachable through the threads' own tables.
TEST(LeakCheck, FinishesWhileAThreadsTlsBlockBeginsSixteenBytesIntoAPage) {
    QLibrary probe(QStringLiteral(TARVOLIN_TLS_PROBE));
    ASSERT_TRUE(probe.load()) << probe.errorString().toStdString();
    const auto block = reinterpret_cast<void* (*)()>(probe.resolve("tarvolin_tls_block"));
    ASSERT_NE(block, nullptr);

    // Threads take their block one after the other until one gets it 16 bytes into a page; that one
    // waits, its block in use, until the check is over. Allocations of the block's size before it, a
    // different count in each thread, move the block along the page.
    std::mutex mutex;
    std::condition_variable checked;
    bool done = false;
    std::thread holder;
    for (int attempt = 0; attempt < 4096 && !holder.joinable(); ++attempt) {
        std::promise<bool> placed;
        std::future<bool> answer = placed.get_future();
        std::thread t([&, attempt] {
            std::vector<std::unique_ptr<unsigned char[]>> before;
            for (int i = 0; i < attempt % 64; ++i)
                before.emplace_back(new unsigned char[48]);
            const bool atSixteen = reinterpret_cast<std::uintptr_t>(block()) % 4096 == 16;
            placed.set_value(atSixteen);
            if (atSixteen) {
                std::unique_lock<std::mutex> lock(mutex);
                checked.wait(lock, [&] { return done; });
            }
        });
        if (answer.get())
            holder = std::move(t);
        else
            t.join();
    }
    ASSERT_TRUE(holder.joinable()) << "no thread got its block 16 bytes into a page";

    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    checked.notify_all();
    holder.join();
}
