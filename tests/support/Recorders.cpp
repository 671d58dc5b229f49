/*
 * Installs one notifier and one launcher for the whole test program, and a GoogleTest listener
 * that resets both as each test starts.
 */
#include "support/Recorders.h"

namespace {
RecordingNotifier g_notifier;
RecordingLauncher g_launcher;

// Empties the recorders before every test so no test sees another's messages.
class ResetRecorders : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        // Also drops queued answers, so one left unused cannot answer the next test's question.
        g_notifier.clear();
        g_launcher.opened.clear();
        g_launcher.fails = false;
    }
};
}

RecordingNotifier& testNotifier()
{
    return g_notifier;
}

RecordingLauncher& testLauncher()
{
    return g_launcher;
}

// Runs before the first test; GoogleTest takes ownership of the appended listener.
void TestServicesEnvironment::SetUp()
{
    setNotifier(&g_notifier);
    setLauncher(&g_launcher);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetRecorders);
}
