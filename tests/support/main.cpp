#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "support/Recorders.h"

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // real windows, no display
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kestrix"));
    QApplication::setApplicationName(QStringLiteral("Kestrix"));
    QStandardPaths::setTestModeEnabled(true); // never the user's files
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new TestServicesEnvironment);
    return RUN_ALL_TESTS();
}
