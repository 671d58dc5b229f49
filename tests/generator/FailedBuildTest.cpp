// A first Create that filled a small disk said "31 of its files are missing" where 46 were: it counted the product
// files alone, and named neither the index, the cart pages nor the order scripts. A build whose first write failed
// began "error in createCSSSheet in main1:" and did not say the site was unchanged; a failed picture "Error on
// Creation:". The one message of a failed build names the file and the system's reason, counts and names every file of
// the whole build that the folder does not hold (the first ten, and how many more), and says that the site is
// unchanged exactly when the build replaced none of its files.

#include "DriverFixture.h"

#include "project/SiteFiles.h"
#include "support/FillingDisk.h"

#include <QRegularExpression>

#include <mutex>

class FailedBuildTest : public DriverTestWithHome {
protected:
    void SetUp() override
    {
        DriverTestWithHome::SetUp();
        QDir().mkpath(m_elsewhere.filePath(QStringLiteral("photos")));
    }

    BuildOutcome build(const QString& folder)
    {
        prefs.outputFolder = folder;
        testNotifier().clear();
        RecordingProgress progress;
        return createSite(progress);
    }

    QString photo(int i) const
    {
        return m_elsewhere.filePath(QStringLiteral("photos/photo_%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    }

    // A photo store of `count` products whose orders go by the PHP script, or by the ASP one.
    void store(int count, bool php, const QColor& colour, const QString& description)
    {
        prefs.products.clear();
        prefs.BevelNone = false;
        prefs.BevelPHPEmail = php;
        prefs.BevelASPEmail = !php;
        prefs.aspTo = prefs.phpto = QStringLiteral("shop@example.com");
        prefs.aspFrom = prefs.phpfrom = QStringLiteral("shop@example.com");
        prefs.aspSubject = prefs.phpsubject = QStringLiteral("Order");
        for (int i = 10; i <= 13; ++i)
            prefs.BI[i] = false; // no card fields: no note that card numbers go by plain mail
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(writeMarkedPicture(photo(i), colour));
            addProduct(
                QStringLiteral("photo_%1.jpg").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("5"), description);
            prefs.products.last().imagePath = photo(i);
        }
    }
};

TEST_F(FailedBuildTest, TheMessageCountsAndNamesEveryFileNotWrittenAndSaysWhenTheSiteIsUnchanged)
{
    struct Step {
        const char* name;
        const char* file; // the file whose write meets the full disk; none: the build's first write
    };
    const Step steps[] = {
        { "the first write", nullptr },
        { "a picture", "images/photo_002.jpg" },
        { "the index page", "index.html" },
        { "a cart page", "viewcart.html" },
        { "an order script", "process.php" },
    };
    static const QRegularExpression missingPart(QStringLiteral("(\\d+) of its files (?:is|are) missing \\(([^)]*)\\)"));
    static const QRegularExpression more(QStringLiteral(" and (\\d+) more$"));
    static const QRegularExpression routine(QStringLiteral("^(?:[Ee]rror (?:in|on) |An exception on the )"));
    const QString reference = m_elsewhere.filePath(QStringLiteral("reference"));
    int unchangedSaid = 0;
    int replacedSaid = 0;
    for (const bool rebuild : { false, true }) {
        for (const Step& step : steps) {
            SCOPED_TRACE(
                std::string(rebuild ? "a rebuild over a site, " : "a first Create into an empty folder, ") + step.name);
            FillingDisk disk(m_elsewhere.filePath(QStringLiteral("disk")));
            const QString site = m_elsewhere.filePath(QStringLiteral("disk/site"));
            QDir(site).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(site));
            // The earlier site: three photos, orders by the ASP script. The new one has a fourth photo, new pictures
            // and descriptions, and orders by the PHP script; made whole in a folder of its own, it holds every file
            // of the whole build.
            if (rebuild) {
                store(3, false, QColor(40, 90, 200), QStringLiteral("as first built"));
                ASSERT_EQ(build(site), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
            }
            store(4, true, QColor(200, 60, 40), QStringLiteral("as built again"));
            QDir(reference).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(reference));
            ASSERT_EQ(build(reference), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
            const QHash<QString, Found> whole = filesBelow(reference);
            ASSERT_TRUE(whole.contains(QStringLiteral("process.php")));
            const QHash<QString, Found> before = filesBelow(site);

            const QString failing = step.file ? QDir(site).filePath(QLatin1String(step.file)) : QString();
            std::mutex lock;
            int made = 0;
            setFolderChangeHook([&](FolderChange change, const QString& path) {
                const std::lock_guard<std::mutex> hold(lock);
                if (change == FolderChange::NewFile && (failing.isEmpty() || path == failing) && ++made == 1)
                    disk.fill();
            });
            const BuildOutcome outcome = build(site);
            setFolderChangeHook(nullptr);
            disk.empty();
            EXPECT_EQ(outcome, BuildOutcome::Failed);
            ASSERT_EQ(made, 1) << "the step was reached";
            const QHash<QString, Found> after = filesBelow(site);

            QStringList missing;
            for (auto it = whole.cbegin(); it != whole.cend(); ++it) {
                if (!after.contains(it.key()))
                    missing << it.key();
            }
            missing.sort();
            QStringList replaced;
            for (auto it = before.cbegin(); it != before.cend(); ++it) {
                if (it.key() != QLatin1String(kSiteFileListName)
                    && (!after.contains(it.key()) || after.value(it.key()).inode != it->inode))
                    replaced << it.key();
            }

            ASSERT_EQ(testNotifier().messages.size(), 1) << testNotifier().messages.join('|').toStdString();
            const QString said = testNotifier().messages.at(0);
            SCOPED_TRACE(said.toStdString());
            EXPECT_FALSE(routine.match(said).hasMatch()) << "a routine's name in front";
            EXPECT_TRUE(said.contains(QStringLiteral(" could not be written: %1.").arg(disk.reason())));
            const QRegularExpressionMatch m = missingPart.match(said);
            if (missing.isEmpty()) {
                EXPECT_FALSE(m.hasMatch());
            } else {
                ASSERT_TRUE(m.hasMatch()) << missing.join(", ").toStdString();
                EXPECT_EQ(m.captured(1).toInt(), missing.size()) << missing.join(", ").toStdString();
                QString list = m.captured(2);
                const QRegularExpressionMatch rest = more.match(list);
                list.remove(more);
                const QStringList named = list.split(QStringLiteral(", "));
                EXPECT_EQ(named.size() + (rest.hasMatch() ? rest.captured(1).toInt() : 0), missing.size());
                EXPECT_EQ(named.size(), std::min<qsizetype>(missing.size(), 10)) << "the first ten are named";
                for (const QString& file : named)
                    EXPECT_TRUE(missing.contains(file)) << file.toStdString() << " is named but is there";
            }
            EXPECT_EQ(said.contains(QStringLiteral(" is unchanged: ")), replaced.isEmpty())
                << "replaced: " << replaced.join(", ").toStdString();
            (replaced.isEmpty() ? unchangedSaid : replacedSaid)++;
        }
    }
    // Both kinds of message came up.
    EXPECT_GT(unchangedSaid, 0);
    EXPECT_GT(replacedSaid, 0);
}
