#pragma once
// Runs the set-up program (TARVOLIN_SETUP_PROGRAM) as a child process, as an installer would: without
// a terminal, its answers in the environment; or on a terminal of its own (a pseudo-terminal), typing
// each answer when its question shows.

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <fstream>
#include <pty.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace setup_test {

inline const QString Institution = QStringLiteral("Karadeniz Yapı Kooperatifi");

// The variables that answer the set-up's questions.
inline const char* const AnswerVariables[] = {"TARVOLIN_ADMIN_USER", "TARVOLIN_ADMIN_PASSWORD",
                                              "TARVOLIN_INSTITUTION_NAME", "TARVOLIN_INSTITUTION_SHORT_NAME"};

// Runs the set-up on `folder` without a terminal; an empty value leaves its variable unset. Returns
// its exit code (-1 when it did not end normally) and, in `output`, what it wrote on stderr.
inline int runSetup(const QString& folder, const QString& user, const QString& password, QString* output = nullptr,
                    const QString& institution = Institution, const QString& shortName = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString values[] = {user, password, institution, shortName};
    for (size_t i = 0; i < std::size(values); ++i) {
        env.remove(QString::fromLatin1(AnswerVariables[i]));
        if (!values[i].isEmpty())
            env.insert(QString::fromLatin1(AnswerVariables[i]), values[i]);
    }
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(qEnvironmentVariable("TARVOLIN_SETUP_PROGRAM"), {folder});
    p.waitForFinished(60000);
    if (output)
        *output = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Waits until `pid` is held writing on its terminal; false after ten seconds.
inline bool heldWriting(pid_t pid) {
    for (int i = 0; i < 1000; ++i) {
        std::ifstream calls("/proc/" + std::to_string(pid) + "/syscall");
        long call = -1;
        if (calls >> call && call == SYS_write)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Runs the set-up on `folder` on a terminal of its own, with `variables` ("NAME=value") set and the
// other answer variables unset. Each question of `dialogue` (a text the program writes) is answered
// with its line once it shows, in order. A step with no question is typed ahead, as a quick clerk
// does on a busy machine: the terminal's output is held (Ctrl-S) with the answer before it, the line
// is typed while the program is held writing its next question, then the output goes on (Ctrl-Q).
// Returns the exit code (-1 when it did not end normally or a question never showed) and, in
// `output`, what the terminal showed.
inline int runSetupOnTerminal(const QString& folder, const std::vector<std::string>& variables,
                              const std::vector<std::pair<std::string, std::string>>& dialogue,
                              std::string* output = nullptr) {
    // Everything the child needs is made before the fork: it only calls execve.
    const std::string program = qEnvironmentVariable("TARVOLIN_SETUP_PROGRAM").toStdString();
    const std::string dir = folder.toStdString();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool answer = false;
        for (const char* name : AnswerVariables)
            answer |= std::string(*e).rfind(std::string(name) + '=', 0) == 0;
        if (!answer)
            env.emplace_back(*e);
    }
    env.insert(env.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(dir.c_str()), nullptr};

    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) {
        ADD_FAILURE() << "forkpty: " << std::strerror(errno);
        return -1;
    }
    if (child == 0) {
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    const auto type = [terminal](const std::string& keys) {
        if (::write(terminal, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            ADD_FAILURE() << "cannot type on the terminal";
    };
    std::string shown;
    size_t asked = 0, from = 0;
    bool waiting = false;
    for (;;) {
        pollfd p{terminal, POLLIN, 0};
        if (::poll(&p, 1, 60000) <= 0) {
            waiting = true; // the program waits for something the dialogue does not give
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            break; // the program ended: its terminal is gone
        shown.append(buffer, static_cast<size_t>(n));
        while (asked < dialogue.size()) {
            const size_t at = shown.find(dialogue[asked].first, from);
            if (at == std::string::npos)
                break;
            from = at + dialogue[asked].first.size();
            const bool holdNext = asked + 1 < dialogue.size() && dialogue[asked + 1].first.empty();
            type(dialogue[asked].second + (holdNext ? "\n\x13" : "\n"));
            ++asked;
            if (holdNext) {
                if (!heldWriting(child)) {
                    ADD_FAILURE() << "the set-up never wrote its next question";
                    ::kill(child, SIGKILL);
                    break;
                }
                type(dialogue[asked].second + "\n\x11");
                ++asked;
            }
        }
    }
    if (waiting)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(terminal);
    if (output)
        *output = shown;
    EXPECT_EQ(asked, dialogue.size()) << "questions not asked; the terminal showed:\n" << shown;
    return asked == dialogue.size() && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace setup_test
