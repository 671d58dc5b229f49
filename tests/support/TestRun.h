#pragma once

#include "sitekit/SiteRun.h"

// The run that the writers of one test write for, as a window's preview or the ad hoc code has a run of its own: the
// fixtures make it afresh before each test (SiteRun::forOneWriter, or with the values the test needs), so nothing one
// test's writers made reaches the next.
inline SiteRun& testRun()
{
    static SiteRun run = SiteRun::forOneWriter();
    return run;
}

// Gives the test's run these values for the length of a scope, as the run of a build or of the cart pages has values
// of its own (with nothing kept per run yet); the values before come back after it.
class TestRunValues {
public:
    explicit TestRunValues(const BuildContext& values)
        : m_before(testRun().values)
    {
        testRun().values = values;
    }
    ~TestRunValues() { testRun().values = m_before; }
    TestRunValues(const TestRunValues&) = delete;
    TestRunValues& operator=(const TestRunValues&) = delete;

private:
    std::optional<BuildContext> m_before;
};
