#include "webcart/ShoppingcartJavascript.h"

#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "webcart/CartStore.h"
#include "webcart/SearchPage.h"
#include "support/TestRun.h"

namespace {

// The site's search page with the query parser of the cart script in it, opened in Chromium with hostile
// queries: they show as text and run nothing.
TEST(SearchPageInBrowser, HostileQueriesShowAsText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    prefs.reset();
    shoppingcart.reset();
    App.reset();
    testRun() = SiteRun::forOneWriter();
    App.KCr = QStringLiteral("\r");
    prefs.outputFolder = dir.path();
    prefs.filesuffix = QStringLiteral(".html");
    prefs.FileIndexName = QStringLiteral("index");
    prefs.BasicBox = true;
    prefs.TypePop = 1;
    prefs.TextViewIndex = QStringLiteral("View Index");
    PageFrame frame;
    testRun().loadCustom(frame);
    frame.headHTML = testRun().CreateHead();
    testRun().setFrame(frame);
    testRun().pageTags.bodyTag = testRun().CreateBodyNoJS();
    // the site owner's search data, which the page loads when it is there
    writeFile(dir.path(), QStringLiteral("list.js"),
        QStringLiteral("var title = [2, 'Red mug', 'Blue hat'];\nvar desc = ['', 'a red mug', 'a blue hat'];\n"
                       "var links = ['', 'p001.html', 'p002.html'];\nvar matched = [0, 0, 0];\nvar found = [0];\n"
                       "var keywords = [];\n"));
    CreateSearchPage(testRun());
    // the include scripts that every page of the site loads
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("includes")));
    testRun().CreateAboveFile();
    testRun().CreateBelowFile();
    QFile file(QDir(dir.path()).filePath(QStringLiteral("search.html")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString page = QString::fromUtf8(file.readAll());
    file.close();
    // The parser goes in as the last declaration of the page's script, so it is the one the page calls.
    const qsizetype inlineScript = page.indexOf(QStringLiteral("<script>"));
    const qsizetype end = page.indexOf(QStringLiteral("</script>"), inlineScript);
    ASSERT_GT(inlineScript, 0);
    ASSERT_GT(end, inlineScript);
    page.insert(end, shoppingcartJavascript::JScreateRequestObject(true));
    page.replace(
        QStringLiteral("<head>"), QStringLiteral("<head><link rel=\"icon\" href=\"data:,\">"), Qt::CaseInsensitive);
    writeFile(dir.path(), QStringLiteral("search.html"), page);
    KX_REQUIRE_PEER(QFile::exists(QStringLiteral("/usr/bin/chromium")), "Chromium (/usr/bin/chromium)");
    runNode(QStringLiteral("search-chromium.test.mjs"), { dir.path() });
    prefs.reset();
    shoppingcart.reset();
    testRun() = SiteRun::forOneWriter();
}

} // namespace
