#pragma once
// A listening socket on 127.0.0.1 (a free port) for the test servers: every accepted connection is
// handed to `serve` on a thread of its own. Destroying the listener stops accepting and waits for
// every connection's thread, so `serve` may use whatever outlives the listener.

#include <functional>
#include <mutex>
#include <QtGlobal>
#include <thread>
#include <vector>

namespace testing_http {

class LoopbackListener {
public:
    // `serve` owns the connected socket and closes it. Throws std::runtime_error when it cannot
    // listen.
    explicit LoopbackListener(std::function<void(int fd)> serve);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    quint16 port() const { return port_; }

private:
    void acceptLoop();

    std::function<void(int fd)> serve_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    quint16 port_ = 0;
    std::thread acceptThread_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
};

} // namespace testing_http
