#include "DriverFixture.h"

#include "support/PhpServer.h"
#include "support/RequirePeer.h"
#include "support/RunProgram.h"

#include <QDir>

// Pages named ".php" are run by PHP before a browser sees them: the merchant's titles, names and descriptions must
// reach the browser as they would on an ".html" page, never run as code.
class PhpPageTextTest : public DriverTest {
protected:
    // Text that runs when PHP reads it as code: each piece would print "RAN" or "2".
    static void hostileStore()
    {
        prefs.titlefield = QStringLiteral("Shop <?php echo \"RAN\"; ?> title");
        prefs.title2field = QStringLiteral("Item <?= 1+1 ?>");
        prefs.TextCheckOutDesc = QStringLiteral("Pay <?php echo \"RAN\"; ?> now");
        shoppingcart.CouponsEnabled = true;
        shoppingcart.CouponsText = QStringLiteral("Code <?php echo \"RAN\"; ?>");
        addProduct(QStringLiteral("Mug <?php echo \"RAN\"; ?>"), QStringLiteral("4.50"),
            QStringLiteral("Sum <?= 1+1 ?> and <? echo \"RAN\"; ?> and <b>bold</b>"));
        addProduct(QStringLiteral("Cup <?= 1+1 ?>"), QStringLiteral("2.00"), QStringLiteral("Plain"));
    }

    void buildWith(const QString& suffix)
    {
        prefs.filesuffix = suffix;
        RecordingProgress progress;
        ASSERT_EQ(createSite(progress), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    }

    QString lint(const QString& relative) { return PhpServer::lint(out(relative)); }
};

TEST_F(PhpPageTextTest, MerchantTextOnPhpPagesReachesTheBrowserAsOnHtmlPages)
{
    KX_REQUIRE_PEER(installed("php"), "php");
    hostileStore();

    // The same store as HTML pages: what the browser must get, with the page links ending in ".php".
    const QStringList pages = { QStringLiteral("index"), QStringLiteral("pages/p001"), QStringLiteral("pages/p002"),
        QStringLiteral("search"), QStringLiteral("viewcart"), QStringLiteral("checkout1") };
    buildWith(QStringLiteral(".html"));
    QMap<QString, QString> expected;
    for (const QString& page : pages) {
        const QString html = read(page + QStringLiteral(".html"));
        ASSERT_FALSE(html.isEmpty()) << page.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<?"))) << page.toStdString(); // the fixture reaches every page
        expected[page] = QString(html).replace(QStringLiteral(".html"), QStringLiteral(".php"));
    }
    for (const QString& page : pages)
        ASSERT_TRUE(QFile::remove(out(page + QStringLiteral(".html"))));

    buildWith(QStringLiteral(".php"));
    PhpServer server;
    KX_REQUIRE_PEER(server.start(m_dir.path()), "php -S");
    for (const QString& page : pages) {
        const QString file = page + QStringLiteral(".php");
        EXPECT_EQ(lint(file), QString()) << file.toStdString();
        const PhpServer::Reply reply = server.request(QStringLiteral("/") + file, {}, true);
        EXPECT_EQ(reply.status, 200) << file.toStdString();
        const QString served = QString::fromUtf8(reply.body);
        EXPECT_EQ(served, expected.value(page)) << file.toStdString();
        EXPECT_FALSE(served.contains(QStringLiteral("RAN</"))) << file.toStdString();
    }
    EXPECT_EQ(server.complaints(), QStringList());
}

// With the posted cart the checkout page is PHP whatever the other pages are: its captions stay text there too,
// while its own code still runs.
TEST_F(PhpPageTextTest, PostedCartCheckoutShowsTheMerchantsTextAndRunsOnlyItsOwnCode)
{
    KX_REQUIRE_PEER(installed("php"), "php");
    hostileStore();
    shoppingcart.FinalCheckoutPost = true;
    buildWith(QStringLiteral(".html"));
    const QString file = QStringLiteral("checkout1.php");
    EXPECT_EQ(lint(file), QString());

    PhpServer server;
    KX_REQUIRE_PEER(server.start(m_dir.path()), "php -S");
    const PhpServer::Reply reply = server.request(QStringLiteral("/") + file, {}, true);
    EXPECT_EQ(reply.status, 200);
    const QString served = QString::fromUtf8(reply.body);
    for (const char* shown :
        { "Shop <?php echo \"RAN\"; ?> title", "<b>Item <?= 1+1 ?></b>", "Pay <?php echo \"RAN\"; ?> now" })
        EXPECT_TRUE(served.contains(QLatin1String(shown))) << shown;
    EXPECT_FALSE(served.contains(QStringLiteral("RAN</"))) << served.toStdString();
    // The page's own code ran: no PHP block reaches the shopper.
    EXPECT_FALSE(served.contains(QStringLiteral("json_encode")));
    EXPECT_EQ(server.complaints(), QStringList());
}

// Pages named ".asp" are run by the server's ASP, ".shtml" pages read for server-side include directives: the
// merchant's text opens no script block, runs no server script and includes no file there, and a browser still shows
// it as written.
TEST_F(PhpPageTextTest, MerchantTextOnAspAndIncludePagesOpensNoServerCode)
{
    prefs.titlefield = QStringLiteral("Shop <% Response.Write(\"RAN\") %> title");
    prefs.TextCheckOutDesc = QStringLiteral("Pay <!--#exec cmd=\"id\" --> now");
    addProduct(QStringLiteral("Mug <!--#include file=\"../secret.txt\"-->"), QStringLiteral("4.50"),
        QStringLiteral(
            "<script language=\"VBScript\" RunAt=\"server\">Response.Write(\"RAN\")</script> and <b>bold</b>"));
    addProduct(QStringLiteral("Cup <%= 1+1 %>"), QStringLiteral("2.00"), QStringLiteral("Plain"));
    const QStringList pages = { QStringLiteral("index"), QStringLiteral("pages/p001"), QStringLiteral("pages/p002"),
        QStringLiteral("search"), QStringLiteral("viewcart"), QStringLiteral("checkout1") };
    struct Case {
        const char* suffix;
        QStringList never; // what the server would run
        QStringList shown; // what stands in its place and shows the same in a browser
    };
    const Case cases[] = {
        { ".asp", { "<%", "<!--#", "runat" }, { "&lt;% Response.Write", "<!-- #include", "Run&#65;t=" } },
        { ".shtml", { "<!--#" }, { "<% Response.Write", "<!-- #exec", "<!-- #include" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        QDir(m_dir.path()).removeRecursively();
        buildWith(QLatin1String(c.suffix));
        QString all;
        for (const QString& page : pages) {
            const QString text = read(page + QLatin1String(c.suffix));
            ASSERT_FALSE(text.isEmpty()) << page.toStdString();
            for (const QString& never : c.never)
                EXPECT_FALSE(text.contains(never, Qt::CaseInsensitive))
                    << page.toStdString() << ": " << never.toStdString();
            all += text;
        }
        for (const QString& shown : c.shown)
            EXPECT_TRUE(all.contains(shown)) << shown.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("<b>bold</b>")));
    }
}
