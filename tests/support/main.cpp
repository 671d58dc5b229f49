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

#include "platform/AppPaths.h"
#include "support/Recorders.h"

#ifdef KESTRIX_TEST_WIDGETS
#include "Windows.h"
using TestApplication = QApplication;
#else
using TestApplication = QGuiApplication; // core tests paint and read pictures, but show no window
#endif

int main(int argc, char** argv)
{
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
