// After Cancel on Create's progress window nothing was said, and the output folder held the old index page beside part
// of the new product pages. A cancelled Create says that the site is incomplete and which of its files are still the
// earlier site's, and opens no page.

#include "mainwindow/Main4TestSupport.h"

#include "mainwindow/ProgressWin.h"
#include "platform/OutputFolder.h"
#include "project/FactoryDefaults.h"
#include "support/FileBytes.h"

#include <QPushButton>
#include <QThread>

namespace {

class CancelledCreateTest : public Main4Test {
protected:
    void TearDown() override
    {
        setFolderChangeHook(nullptr);
        Main4Test::TearDown();
    }
};

TEST_F(CancelledCreateTest, ACancelledCreateSaysTheSiteIsIncompleteAndWhichFilesAreStillTheEarlierOnes)
{
    CreateLoadSettingXMLDefault();
    prefs.BasicBox = true; // the built-in page template
    prefs.ShowedMacWarning = true;
    prefs.FileIndexName = QStringLiteral("index");
    prefs.filesuffix = QStringLiteral(".html");
    const QString out = path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    prefs.outputFolder = out;
    shoppingcart.CreateHTMLOnly = true;
    addProducts({ textProduct("Mug", "a mug", "12", "2"), textProduct("Cap", "a cap", "8", "1"),
        textProduct("Hat", "a hat", "9", "1") });
    setSiteBuilder({}); // the real build
    w->ZCreateButton->click();
    ASSERT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    const QByteArray index = contents(QDir(out).filePath(QStringLiteral("index.html")));
    ASSERT_FALSE(index.isEmpty());
    testLauncher().opened.clear();

    // Built again with new descriptions; Cancel is pressed as the second product's page is being written.
    for (Product& product : prefs.products)
        product.description += QStringLiteral(", built again");
    const QString second = QDir(out).filePath(QStringLiteral("pages/p002.html"));
    setFolderChangeHook([&](FolderChange change, const QString& changed) {
        if (change == FolderChange::NewFile && changed == second && QThread::currentThread() == qApp->thread())
            progressWin().CancelButton->click();
    });
    w->ZCreateButton->click();
    setFolderChangeHook(nullptr);

    EXPECT_TRUE(testLauncher().opened.isEmpty());
    EXPECT_FALSE(w->CreatingSite);
    EXPECT_EQ(contents(QDir(out).filePath(QStringLiteral("index.html"))), index) << "the index is the earlier one";
    // The page under way when Cancel came is finished; the build stops before the next one.
    for (const char* page : { "pages/p001.html", "pages/p002.html" })
        EXPECT_TRUE(contents(QDir(out).filePath(QLatin1String(page))).contains("built again")) << page;
    EXPECT_FALSE(contents(QDir(out).filePath(QStringLiteral("pages/p003.html"))).contains("built again"));
    ASSERT_EQ(testNotifier().messages.size(), 1) << testNotifier().messages.join('|').toStdString();
    const QString said = testNotifier().messages.at(0);
    EXPECT_TRUE(said.startsWith(QStringLiteral("Create was cancelled. The site in \"%1\" is incomplete: ").arg(out)))
        << said.toStdString();
    for (const char* old : { "index.html", "pages/p003.html" })
        EXPECT_TRUE(said.contains(QLatin1String(old))) << old << " is not named: " << said.toStdString();
    for (const char* made : { "pages/p001.html", "pages/p002.html" })
        EXPECT_FALSE(said.contains(QLatin1String(made))) << made << " is named: " << said.toStdString();
}

} // namespace
