#ifdef KESTRIX_TEST_WIDGETS
#include <QApplication>
#else
#include <QGuiApplication>
#endif
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/AppPaths.h"
#include "support/Recorders.h"

#ifdef KESTRIX_TEST_WIDGETS
#include "Windows.h"
using TestApplication = QApplication;
#else
using TestApplication = QGuiApplication; // core tests paint and read pictures, but show no window
#endif

namespace {

// The processes whose parent is this one and that still run; the ended ones are reaped on the way.
std::vector<std::pair<pid_t, std::string>> livingChildren()
{
    while (::waitpid(-1, nullptr, WNOHANG) > 0) { }
    std::vector<std::pair<pid_t, std::string>> found;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = ::readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        const std::string dir = std::string("/proc/") + entry->d_name;
        std::string stat;
        if (FILE* f = std::fopen((dir + "/stat").c_str(), "r")) {
            char buffer[1024];
            stat.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
            std::fclose(f);
        }
        // "pid (name) state ppid ...": the name may hold blanks and parentheses, so the fields are read after its last
        // parenthesis.
        const std::size_t close = stat.rfind(')');
        char state = 0;
        int parent = 0;
        if (close == std::string::npos || std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2)
            continue;
        if (parent != ::getpid() || state == 'Z')
            continue;
        std::string command;
        if (FILE* f = std::fopen((dir + "/cmdline").c_str(), "r")) {
            char buffer[512];
            command.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
            std::fclose(f);
        }
        for (char& c : command) {
            if (c == '\0')
                c = ' ';
        }
        found.emplace_back(pid, command);
    }
    ::closedir(proc);
    return found;
}

// A test leaves no process behind. This process adopts every process its children leave (a server's workers whose
// first process ended, a browser whose driver ended), so once every test and every object the tests kept has ended,
// what still runs beneath it was left behind: it is named, ended, and fails the run. A process that is just ending
// (a group signalled a moment ago) is given a few seconds.
void failOnProcessesLeftBehind()
{
    auto left = livingChildren();
    for (int wait = 0; !left.empty() && wait < 50; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        left = livingChildren();
    }
    if (left.empty())
        return;
    std::fprintf(stderr, "These processes were left running by the tests:\n");
    for (const auto& [pid, command] : left) {
        std::fprintf(stderr, "  %d %s\n", static_cast<int>(pid), command.c_str());
        ::kill(pid, SIGKILL);
    }
    std::fflush(stderr);
    ::_exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // Registered first, so it runs after the objects that tests keep to the end (function-local statics) have ended.
    std::atexit(failOnProcessesLeftBehind);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // real windows, no display
    // ctest runs many test processes at once; each gets a home of its own, so the per-user files that
    // QStandardPaths' test mode places under the home folder never collide between them.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kestrix-test-home-XXXXXX"));
    if (home.isValid())
        qputenv("HOME", home.path().toLocal8Bit());
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && home.isValid()) {
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/runtime")).toLocal8Bit());
    }
    TestApplication app(argc, argv);
    AppPaths::setProgramNames();
#ifdef KESTRIX_TEST_WIDGETS
    installWindows(); // the menus and the main window reach the same windows as in the program
#endif
    QStandardPaths::setTestModeEnabled(true); // never the user's files
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new TestServicesEnvironment);
    return RUN_ALL_TESTS();
}
