// Runs that live at the same time and end in any order: each reads the settings it took and writes into the folder
// it was given, whatever another run did or whether that run still lives. Built also with the address and undefined
// behaviour sanitizers (tools/sanitize), where a read of settings a run no longer holds fails the test.

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/OutputFolder.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The settings a test changes, back as they were after it.
class RunLifetime : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_title = prefs.titlefield;
        m_cookie = shoppingcart.CookieName;
        m_output = prefs.outputFolder;
        ASSERT_TRUE(m_live.isValid());
        prefs.outputFolder = m_live.path();
    }
    void TearDown() override
    {
        prefs.titlefield = m_title;
        shoppingcart.CookieName = m_cookie;
        prefs.outputFolder = m_output;
    }

    // A build's run of the project with this title and cookie name.
    static std::optional<SiteRun> buildRun(
        const char* title, const char* cookie, std::shared_ptr<const OutputFolder> output = {})
    {
        prefs.titlefield = QString::fromLatin1(title);
        shoppingcart.CookieName = QString::fromLatin1(cookie);
        return SiteRun::forBuild(std::move(output));
    }

    static void expectReads(const SiteRun& run, const char* title, const char* cookie)
    {
        EXPECT_EQ(run.project().prefs.titlefield, QLatin1String(title));
        EXPECT_EQ(run.project().shoppingcart.CookieName, QLatin1String(cookie));
    }

    QTemporaryDir m_live;

private:
    QString m_title;
    QString m_cookie;
    QString m_output;
};

} // namespace

TEST_F(RunLifetime, TwoBuildsEndInEitherOrder)
{
    for (const bool firstEndsFirst : { true, false }) {
        SCOPED_TRACE(firstEndsFirst ? "the first run ends first" : "the second run ends first");
        std::optional<SiteRun> first = buildRun("first", "cookie1");
        std::optional<SiteRun> second = buildRun("second", "cookie2");
        // The user edits the project while both run; neither sees it.
        prefs.titlefield = QStringLiteral("live");
        shoppingcart.CookieName = QStringLiteral("cookie-live");
        expectReads(*first, "first", "cookie1");
        expectReads(*second, "second", "cookie2");

        std::optional<SiteRun>& ending = firstEndsFirst ? first : second;
        std::optional<SiteRun>& staying = firstEndsFirst ? second : first;
        ending.reset();
        expectReads(*staying, firstEndsFirst ? "second" : "first", firstEndsFirst ? "cookie2" : "cookie1");
        EXPECT_EQ(liveProject().prefs.titlefield, QLatin1String("live"));
        staying.reset();

        // Whatever ended before, the settings as they stand are what a run made now reads.
        const SiteRun after = SiteRun::forOneWriter();
        expectReads(after, "live", "cookie-live");
        EXPECT_EQ(&after.project().prefs, &prefs);
    }
}

// A build's run next to a window's preview of settings not yet saved (a run with a copy of its own), and a run moved
// from one owner to another: each ends without taking the other's settings with it.
TEST_F(RunLifetime, APreviewAndAMovedRunOutliveTheBuild)
{
    std::optional<SiteRun> build = buildRun("built", "cookie-built");
    std::optional<SiteRun> preview = SiteRun::forOneWriter(std::make_unique<BuildSnapshot>(
        [](BuildSnapshot::Copy& copy) { copy.prefs.titlefield = QStringLiteral("previewed"); }));
    expectReads(*preview, "previewed", "cookie-built");
    build.reset();
    expectReads(*preview, "previewed", "cookie-built");

    std::optional<SiteRun> moved = buildRun("moved", "cookie-moved");
    SiteRun owner = std::move(*moved);
    // The run moved from reads the live settings, not those its snapshot held.
    expectReads(*moved, "moved", "cookie-moved");
    EXPECT_EQ(&moved->project().prefs, &prefs);
    prefs.titlefield = QStringLiteral("live");
    EXPECT_EQ(moved->project().prefs.titlefield, QLatin1String("live"));
    moved.reset();
    preview.reset();
    expectReads(owner, "moved", "cookie-moved");
}

// Each run writes into its own folder: a build's the folder it opened, a sample's its demonstration folder (without
// order scripts), any other the folder the settings name, whichever of them ended first.
TEST_F(RunLifetime, EachRunWritesIntoItsOwnFolder)
{
    QTemporaryDir held;
    QTemporaryDir sampleFolder;
    ASSERT_TRUE(held.isValid() && sampleFolder.isValid());
    for (const bool buildEndsFirst : { true, false }) {
        SCOPED_TRACE(buildEndsFirst ? "the build ends first" : "the sample ends first");
        std::optional<SiteRun> build = buildRun("built", "c", OutputFolder::open(held.path()));
        std::optional<SiteRun> sample = SiteRun::forOneWriter();
        sample->writeInto(SiteOutput::redirected(sampleFolder.path()));
        const SiteRun other = SiteRun::forOneWriter();

        ASSERT_TRUE(build->heldOutput());
        EXPECT_EQ(build->output().root(), build->heldOutput()->path());
        EXPECT_TRUE(build->orderScriptsWanted());
        EXPECT_EQ(sample->output().root(), sampleFolder.path());
        EXPECT_FALSE(sample->heldOutput());
        EXPECT_FALSE(sample->orderScriptsWanted());
        EXPECT_EQ(other.output().root(), m_live.path());

        (buildEndsFirst ? build : sample).reset();
        if (build) {
            EXPECT_EQ(build->output().root(), build->heldOutput()->path());
        }
        if (sample) {
            EXPECT_EQ(sample->output().root(), sampleFolder.path());
        }
        EXPECT_EQ(other.output().root(), m_live.path());
        EXPECT_TRUE(other.orderScriptsWanted());
    }
}
