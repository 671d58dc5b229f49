#include "support/ProductLists.h"
#include "DriverFixture.h"

#include "cartbuttons/ButtonsForCart.h"
#include "generator/CartPageSet.h"
#include "imaging/ProductPage.h"
#include "platform/AppPaths.h"
#include "platform/FrameworkText.h"
#include "project/ShopletFile.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/SiteRun.h"
#include "support/FileBytes.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QUrl>

#include <QImage>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>

#include <sys/mount.h>

class BuildDriverTest : public DriverTest {
protected:
    // What the last build's run held when the build ended.
    struct Ended {
        QList<Product> products;
        qsizetype productsWritten = 0;
        QString titleBGText;
        bool cancelled = false;
        QStringList pricedItemNumbers;
        QList<int> tempcount;
    };
    Ended ended;

    BuildOutcome build() { return build(ProjectCopy::Refresh); }
    BuildOutcome build(ProjectCopy copy, Progress* shown = nullptr)
    {
        RecordingProgress recorded;
        return createSite(shown ? *shown : recorded, copy, [this](const SiteRun& run) {
            ended = { run.products, run.productsWritten, run.frame().titleBGText, bool(run.CancelEverything),
                run.prices().pricedItems.keys(), run.prices().tempcount };
        });
    }
};

TEST_F(BuildDriverTest, WritesTheSiteAndLeavesTheProjectAsItWas)
{
    addProduct(QStringLiteral("Blue mug"), QStringLiteral("4.50"), QStringLiteral("Long <b>text</b>"));
    addProduct(QStringLiteral("Poster"), QString(), QStringLiteral("Not for sale"));
    prefs.products[0].shortDescription = QStringLiteral("own short text <!--ZippetFileName-->");
    setOwnNames(prefs.products[1], QStringLiteral("Size A``Size B"));
    shoppingcart.EAF = true;
    const auto before = prefs.products;

    EXPECT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    // The poster, without a price, is only named.
    ASSERT_EQ(testNotifier().messages.size(), 1);
    EXPECT_TRUE(testNotifier().messages.at(0).contains(QStringLiteral("\"Poster\"")));
    EXPECT_EQ(prefs.products, before);

    const QStringList expected = { "KVRDefault.css", "includes/above.js", "includes/below.js", "index.html",
        "pages/EmailMe.php", "pages/SentMe.php", "search.html" };
    for (const QString& file : expected)
        EXPECT_TRUE(filesWritten().contains(file)) << file.toStdString();
    for (const char* folder : { "images", "thumbnails", "pages", "scripts", "includes" })
        EXPECT_TRUE(QFileInfo(out(QLatin1String(folder))).isDir()) << folder;

    const QString page = read(QStringLiteral("index.html"));
    EXPECT_TRUE(page.contains(QStringLiteral("<form name=\"form\" id=\"form\" method=\"get\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<table class=\"MainTable\" align=\"center\"")));
    // The long description stands in the short description's place on the pages.
    EXPECT_TRUE(page.contains(QStringLiteral("Long <b>text</b>")));
    EXPECT_FALSE(page.contains(QStringLiteral("own short text")));
    EXPECT_TRUE(
        page.contains(QStringLiteral("<input name=\"total\" aria-label=\"Total Cost\" onChange=\"Calculate()\"")));
    // The notice for browsers without scripts opens the body: text in the head would end the head early.
    const qsizetype body = page.indexOf(QStringLiteral("<body"));
    EXPECT_GT(body, page.indexOf(QStringLiteral("</head>")));
    EXPECT_EQ(page.indexOf(QStringLiteral("<noscript>")), page.indexOf(QLatin1Char('>'), body) + 2);
    EXPECT_TRUE(page.contains(QStringLiteral("<SCRIPT language=\"JavaScript\" SRC=\"includes/above.js\"></SCRIPT>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"pages/p001.html\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"pages/p002.html\">")));
    EXPECT_TRUE(page.trimmed().endsWith(QStringLiteral("</html>")));
    // The build's list holds every product, all of them written by the end.
    EXPECT_EQ(productNames(ended.products), productNames(prefs.products));
    EXPECT_EQ(ended.productsWritten, prefs.products.size());
    // the build's products per page (one page for all) is its own, not the project's
    EXPECT_EQ(prefs.spanpop, QString());
}

// A product whose price is empty, 0 or negative gets no price and no Add to cart button: the build names such products
// in one notice and goes on. A price in words is the merchant's way of selling nothing and is not named; with an
// outside checkout selling the ticked options, the options' own prices count instead.
TEST_F(BuildDriverTest, UnpricedProductsAreNamedInOneNotice)
{
    const QString unpriced = "These products have no price above 0, so the store shows them without a price and "
                             "without an Add to cart button: %1. Give each product you sell its price.";
    struct Case {
        const char* what;
        QList<std::pair<const char*, const char*>> products; // name, price
        QString notice; // "" for none
    };
    QStringList many;
    QList<std::pair<const char*, const char*>> manyProducts;
    static const char* const names[] = { "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "P11", "P12" };
    for (const char* name : names)
        manyProducts << std::pair { name, "0" };
    for (int i = 0; i < 10; ++i)
        many << QString("\"%1\"").arg(names[i]);
    const Case cases[] = {
        { "all priced", { { "Mug", "4.50" }, { "Cap", "8``12" } }, QString() },
        { "empty, zero, negative and words",
            { { "Mug", "4.50" }, { "Poster", "" }, { "Print", "0.00" }, { "Refund", "-2" }, { "Piano", "Call us" },
                { "Frame", "0``15" } },
            unpriced.arg("\"Poster\", \"Print\", \"Refund\", \"Frame\"") },
        { "a folder import's zeros", manyProducts, unpriced.arg(many.join(", ") + " and 2 more") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (const auto& [name, price] : c.products)
            addProduct(QString::fromLatin1(name), QString::fromLatin1(price));
        EXPECT_EQ(build(), BuildOutcome::Finished);
        EXPECT_EQ(testNotifier().messages, c.notice.isEmpty() ? QStringList() : QStringList { c.notice });
    }
}

TEST_F(BuildDriverTest, TwoBuildsOfTheSameProjectWriteTheSameSite)
{
    shoppingcart.ThemeStripe = true;
    shoppingcart.ThemeStripeColor1 = QStringLiteral("111111");
    shoppingcart.ThemeStripeColor2 = QStringLiteral("222222");
    for (int i = 0; i < 3; ++i)
        addProduct(QStringLiteral("Item %1").arg(i), QStringLiteral("2"));
    prefs.TitleBGBox = true;
    prefs.TitleBG = QStringLiteral("ABCDEF");
    ASSERT_EQ(build(), BuildOutcome::Finished);
    const QByteArray first = readBytes(QStringLiteral("index.html"));
    const QString titleBg = ended.titleBGText;
    prefs.TitleBGBox = false; // a switch turned off leaves no colour from the build before
    ASSERT_EQ(build(), BuildOutcome::Finished);
    EXPECT_TRUE(ended.titleBGText.isEmpty());
    EXPECT_FALSE(titleBg.isEmpty());
    EXPECT_EQ(readBytes(QStringLiteral("index.html")), first);
}

// The cart pages that the coupon window and the ad hoc sample write outside a build are those a build writes: in the
// project's page template with its head, logo bar and texts above and below, whatever a build of another project made
// in between (its template, head, colours and button pictures are its own run's and go with it).
TEST_F(BuildDriverTest, CartPagesWrittenOutsideABuildAreTheBuildsOwn)
{
    addProduct(QStringLiteral("Blue mug"), QStringLiteral("4.50"));
    prefs.TitleBGBox = true;
    prefs.TitleBG = QStringLiteral("ABCDEF");
    shoppingcart.ThemeTotalBG = true;
    shoppingcart.ThemeTotalBGColor = QStringLiteral("123456");
    prefs.KeywordsField = QStringLiteral("mugs");
    shoppingcart.ProductTableBorder = false;
    prefs.oneship = true;
    prefs.GroundBox = true;
    prefs.S1Text = QStringLiteral("4.5");
    ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    EXPECT_EQ(prefs.TbBdrPop, QStringLiteral("1")) << "the build's own border stays the build's";
    const QStringList pages
        = { QStringLiteral("checkout.html"), QStringLiteral("viewcart.html"), QStringLiteral("checkout1.html") };
    QStringList built;
    for (const QString& page : pages) {
        built << read(page);
        QFile::remove(out(page));
    }
    EXPECT_TRUE(built[0].contains(
        QStringLiteral("<title>Configure Shipping Options</title><meta name=\"keywords\" content=\"mugs\">")));

    // A build of another project into another folder: another template, head, colours and body.
    const Prefs storedPrefs = prefs;
    const ShoppingCart storedCart = shoppingcart;
    QTemporaryDir otherTemplate;
    ASSERT_TRUE(otherTemplate.isValid());
    const QString templatePath = otherTemplate.filePath(QStringLiteral("other.html"));
    ASSERT_TRUE(writeFile(templatePath,
        "<html><head><title><!--ZippetTitle--></title><!--ZippetHead--></head><!--ZippetBody-->"
        "<body bgcolor=\"#000000\"><p>other header</p><!--ZippetHeader--><!--ZippetTable--><!--ZippetFooter-->"
        "</body></html>"));
    prefs.BasicBox = false;
    prefs.CustomBox = true;
    prefs.CustomPathField = templatePath;
    prefs.KeywordsField = QStringLiteral("caps");
    prefs.TitleBGBox = false;
    shoppingcart.ThemeTotalBGColor = QStringLiteral("654321");
    prefs.outputFolder = m_dir.filePath(QStringLiteral("other"));
    ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    ASSERT_TRUE(read(QStringLiteral("other/checkout.html")).contains(QStringLiteral("other header")));

    prefs = storedPrefs;
    shoppingcart = storedCart;
    ASSERT_TRUE(writeCartPageSet());
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(read(pages[i]), built[i]) << pages[i].toStdString();
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    EXPECT_EQ(prefs.TbBdrPop, QStringLiteral("1")) << "the stored settings stay as they were";
}

// The button pictures of the cart pages written outside a build are the project's as it stands: a build's copies of
// its theme's pictures are that build's, so a theme chosen after it reaches the pages of the coupon window's Create.
TEST_F(BuildDriverTest, CartPagesWrittenOutsideABuildCopyTheButtonPicturesOfTheThemeChosenSince)
{
    AppPaths::setShippedDataDir(QStringLiteral(KESTRIX_SOURCE_DIR "/data"));
    addProduct(QStringLiteral("Blue mug"), QStringLiteral("4.50"));
    const int themeBefore = ButtonsForCart.CurrentTheme;
    ButtonsForCart.CurrentTheme = 3;
    const auto themePicture = [](int theme) {
        return contents(QStringLiteral(KESTRIX_SOURCE_DIR "/data/buttons/cart%1/CheckoutPic1.gif").arg(theme));
    };
    ASSERT_NE(themePicture(3), themePicture(5));
    ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    EXPECT_EQ(readBytes(QStringLiteral("CheckoutPic1.gif")), themePicture(3));

    ButtonsForCart.CurrentTheme = 5;
    ASSERT_TRUE(writeCartPageSet());
    EXPECT_EQ(readBytes(QStringLiteral("CheckoutPic1.gif")), themePicture(5));
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    ButtonsForCart.CurrentTheme = themeBefore;
    AppPaths::setShippedDataDir(QString());
}

// The order scripts that such a rewrite brings keep the items the last build into the folder sold, also after a build
// of another store into another folder (or in a later run of the program): the server checks every order against
// them, so any other list would refuse the store's honest orders. A run outside a build writes the list the folder
// holds again, as it stands.
TEST_F(BuildDriverTest, OrderScriptsRewrittenOutsideABuildKeepTheItemsTheLastBuildSold)
{
    addProduct(QStringLiteral("Blue mug"), QStringLiteral("4.50"));
    prefs.BevelNone = false;
    prefs.BevelPHPEmail = true;
    prefs.phpto = QStringLiteral("shop@example.com");
    prefs.phpfrom = QStringLiteral("shop@example.com");
    prefs.phpsubject = QStringLiteral("Order");
    ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    const QByteArray items = readBytes(QStringLiteral("orderitems.php"));
    ASSERT_TRUE(items.contains(R"("1":{"cost":"4.50")")) << items.toStdString();

    const QString folder = prefs.outputFolder;
    ASSERT_TRUE(writeCartPageSet());
    EXPECT_EQ(readBytes(QStringLiteral("orderitems.php")), items) << "right after the build";

    // Another store, another price, another folder.
    const QList<Product> storedProducts = prefs.products;
    prefs.products.clear();
    addProduct(QStringLiteral("Mug"), QStringLiteral("99"));
    prefs.outputFolder = m_dir.filePath(QStringLiteral("other"));
    ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    ASSERT_TRUE(readBytes(QStringLiteral("other/orderitems.php")).contains(R"("1":{"cost":"99")"));
    prefs.products = storedProducts;
    prefs.outputFolder = folder;
    ASSERT_TRUE(writeCartPageSet());
    EXPECT_EQ(readBytes(QStringLiteral("orderitems.php")), items) << "after a build of another store";
}

TEST_F(BuildDriverTest, NoProductsWritesEverythingButTheIndexPage)
{
    ASSERT_TRUE(writeFile(out(QStringLiteral("index.html")), "older page"));
    ASSERT_TRUE(writeFile(out(QStringLiteral("KVRDefault.css")), "older sheet"));
    // A site of an earlier build (its style sheet) without the list of the site's files: Create asks first.
    testNotifier().setNextAnswer(Notifier::Answer::Yes);
    EXPECT_EQ(build(), BuildOutcome::Finished);
    EXPECT_EQ(testNotifier().questions.size(), 1);
    EXPECT_EQ(readBytes(QStringLiteral("index.html")), QByteArray("older page"));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("KVRDefault.css"))));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("includes/above.js"))));
}

TEST_F(BuildDriverTest, IncompleteOrderMailStopsBeforeAnyFolderOrPage)
{
    addProduct(QStringLiteral("Mug"), QStringLiteral("1"));
    prefs.BevelNone = false;
    prefs.BevelASPEmail = true;
    prefs.aspTo = QStringLiteral("shop@example.com");
    prefs.aspSubject = QStringLiteral("Order");
    prefs.aspFrom.clear();
    EXPECT_EQ(build(), BuildOutcome::Stopped);
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Please enter a From address for the email") });
    EXPECT_EQ(filesWritten(), QStringList()) << "a build the checks refuse writes nothing";
    EXPECT_EQ(productNames(prefs.products), QStringList { QStringLiteral("Mug") });
}

// The note that card orders reach the merchant by plain mail is information, not a failure: the build finishes (and
// Create opens the first page).
TEST_F(BuildDriverTest, PlainCardMailNoteIsNoFailure)
{
    addProduct(QStringLiteral("Mug"), QStringLiteral("1"));
    prefs.BevelNone = false;
    prefs.BevelPHPEmail = true;
    prefs.phpto = QStringLiteral("shop@example.com");
    prefs.phpfrom = QStringLiteral("shop@example.com");
    prefs.phpsubject = QStringLiteral("Order");
    for (int i = 10; i <= 13; ++i)
        prefs.BI[i] = true;
    EXPECT_EQ(build(), BuildOutcome::Finished);
    EXPECT_EQ(testNotifier().messages.filter(QStringLiteral("last four digits")).size(), 1);
    EXPECT_TRUE(filesWritten().contains(QStringLiteral("process.php")));
}

// A cancelled build said nothing, and the folder held an old index beside part of the new pages: it says that the
// site is incomplete and which of its pages are missing.
TEST_F(BuildDriverTest, CancelWritesNoIndexPage)
{
    for (int i = 0; i < 5; ++i)
        addProduct(QStringLiteral("Item %1").arg(i), QStringLiteral("2"));
    const auto before = prefs.products;
    struct Case {
        const char* name;
        int cancelAt; // progress value at which Cancel is pressed; -1: pressed before the build's page
    };
    for (const Case c : { Case { "before the page", -1 }, Case { "during the rows", 25 } }) {
        SCOPED_TRACE(c.name);
        QFile::remove(out(QStringLiteral("index.html")));
        RecordingProgress progress;
        progress.cancelAt = c.cancelAt;
        progress.cancelled = c.cancelAt < 0;
        EXPECT_EQ(build(ProjectCopy::Refresh, &progress), BuildOutcome::Cancelled);
        EXPECT_TRUE(ended.cancelled);
        EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("index.html"))));
        EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("search.html"))));
        EXPECT_EQ(prefs.products, before);
        ASSERT_EQ(testNotifier().messages.size(), 1);
        const QString said = testNotifier().messages.takeFirst();
        EXPECT_TRUE(said.startsWith(
            QStringLiteral("Create was cancelled. The site in \"%1\" is incomplete: ").arg(m_dir.path())))
            << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral("Press Create again to build the whole site."))) << said.toStdString();
        for (int i = 1; i <= 5; ++i) {
            const QString page = QStringLiteral("pages/p00%1.html").arg(i);
            EXPECT_EQ(said.contains(page), !QFileInfo::exists(out(page))) << page.toStdString();
        }
    }
}

TEST_F(BuildDriverTest, APageThatCannotBeWrittenFailsTheBuild)
{
    addProduct(QStringLiteral("Mug"), QStringLiteral("1"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("index.html"))); // a folder where the page should go
    ASSERT_TRUE(writeFile(out(QStringLiteral("KVRDefault.css")), "older sheet"));
    testNotifier().setNextAnswer(Notifier::Answer::Yes); // an earlier build's site, and no list of its files
    EXPECT_EQ(build(), BuildOutcome::Failed);
    // One message: the failure is the build's own, not one of the Create action's steps; it names the file with what
    // it is and the system's reason (no routine's name in front), and says the site is incomplete (the style sheet was
    // replaced) and which of its files are missing: the page, and those the build did not write after it.
    ASSERT_EQ(testNotifier().messages.size(), 1);
    EXPECT_EQ(testNotifier().messages.at(0),
        QStringLiteral("The index page \"%1\" could not be written: Is a directory. The site in \"%2\" is incomplete: "
                       "5 of its files are missing (index.html, checkout.html, checkout1.html, search.html, "
                       "viewcart.html). Please build it again once the problem is mended.")
            .arg(out(QStringLiteral("index.html")), m_dir.path()));

    // The product's own page: the image writer's words ("An exception on the imgcreate method") said nothing of which
    // file; it is named with its product, and the earlier index page the build did not reach is named as such.
    QDir(out(QStringLiteral("index.html"))).removeRecursively();
    ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    ASSERT_TRUE(QFile::remove(out(QStringLiteral("pages/p001.html"))));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("pages/p001.html")));
    testNotifier().clear();
    EXPECT_EQ(build(), BuildOutcome::Failed);
    ASSERT_EQ(testNotifier().messages.size(), 1);
    EXPECT_TRUE(
        testNotifier().messages.at(0).startsWith(QStringLiteral(
            "The page \"%1\" of the product \"Mug\" could not be written: Is a directory. The site in \"%2\" "
            "is incomplete: ")
                                                     .arg(out(QStringLiteral("pages/p001.html")), m_dir.path())))
        << testNotifier().messages.at(0).toStdString();
    EXPECT_TRUE(testNotifier().messages.at(0).contains(QStringLiteral("index.html")))
        << testNotifier().messages.at(0).toStdString();
    QDir(out(QStringLiteral("pages/p001.html"))).removeRecursively();

    // An index name that would leave the output folder is refused the same way.
    testNotifier().clear();
    prefs.FileIndexName = QStringLiteral("../index");
    EXPECT_EQ(build(), BuildOutcome::Failed);
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("../index.html"))));
}

TEST_F(BuildDriverTest, ProductNamesNeverLeadOutOfTheOutputFolderAndNeverShareAFile)
{
    shoppingcart.UseImageasFileName = true;
    const QStringList names = { "../x", "a/b", "Model 2.5", "Model 2.7", "..", "model 2.jpg" };
    for (const QString& name : names)
        addProduct(name, QStringLiteral("1"));
    ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    for (const QString& file : filesWritten())
        EXPECT_FALSE(file.startsWith(QStringLiteral(".."))) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(m_dir.path()).absoluteFilePath(QStringLiteral("../x.jpg.html"))));

    const QString page = read(QStringLiteral("index.html"));
    static const QRegularExpression link(QStringLiteral("<a href=\"pages/([^\"]*)\">"));
    QStringList targets;
    for (auto it = link.globalMatch(page); it.hasNext();)
        targets << QUrl::fromPercentEncoding(it.next().captured(1).toUtf8());
    ASSERT_EQ(targets.size(), names.size());
    for (const QString& target : targets) {
        EXPECT_FALSE(target.contains(QLatin1Char('/'))) << target.toStdString();
        EXPECT_EQ(targets.count(target), 1) << target.toStdString();
        const int i = int(targets.indexOf(target));
        EXPECT_EQ(target, prefs.MakeIndividualPageName(names.at(i), i, true, names));
    }
}

TEST_F(BuildDriverTest, RunSettingsAreNormalisedAndPayPalIsBackAfterTheRun)
{
    struct Case {
        bool border;
        const char* width;
        const char* expected;
    };
    for (const Case c : { Case { false, "3", "0" }, Case { true, "3", "3" }, Case { true, "", "0" },
             Case { true, "-1", "0" }, Case { true, "x", "0" } }) {
        SCOPED_TRACE(c.width);
        prefs.products.clear();
        addProduct(QStringLiteral("Mug"), QStringLiteral("1"));
        shoppingcart.ProductTableBorder = c.border;
        prefs.TbBdrPop = QString::fromUtf8(c.width);
        ASSERT_EQ(build(), BuildOutcome::Finished);
        EXPECT_TRUE(read(QStringLiteral("index.html"))
                        .contains(QStringLiteral("class=\"MainTable\" align=\"center\" border=\"%1\"")
                                      .arg(QLatin1String(c.expected))));
    }

    // The own-cart variant of PayPal builds cart pages whose checkout offers PayPal; the project keeps its switches.
    prefs.BevelPayPal = true;
    shoppingcart.PayPalAlt2 = true;
    shoppingcart.PayPal2 = false;
    ASSERT_EQ(build(), BuildOutcome::Finished);
    EXPECT_TRUE(read(QStringLiteral("index.html")).contains(QStringLiteral("name=\"total\"")));
    EXPECT_TRUE(read(QStringLiteral("checkout1.html")).contains(QStringLiteral("UsingPayPal == 1")));
    EXPECT_TRUE(prefs.BevelPayPal);
    EXPECT_FALSE(shoppingcart.PayPal2);

    // The rows' line ends follow the product count: ten products or fewer get the extra line ends.
    for (int products : { 10, 11 }) {
        prefs.products.clear();
        for (int i = 0; i < products; ++i)
            addProduct(QStringLiteral("P%1").arg(i), QStringLiteral("1"));
        ASSERT_EQ(build(), BuildOutcome::Finished);
        EXPECT_EQ(read(QStringLiteral("index.html")).contains(QStringLiteral("</tr>\r\r")), products <= 10);
        EXPECT_TRUE(SiteRun::forOneWriter().context().rowLineEnd.isEmpty()) << "a value of the build's run only";
    }
}

// What a build makes for itself (the page frame, the option lists, the thumbnail's size, the cancel flag, the rows'
// line ends) has no member in the settings modules, so no build can leave it there.
// clang-format off
template <typename P, typename C, typename A>
constexpr bool settingsHoldRunValues = requires(P p) { p.body1; } || requires(P p) { p.body7; }
    || requires(P p) { p.headHTML; } || requires(P p) { p.hbody; } || requires(P p) { p.fbody; }
    || requires(P p) { p.rbody; } || requires(P p) { p.create; } || requires(P p) { p.Create2; }
    || requires(P p) { p.titleBGText; } || requires(P p) { p.topicline; } || requires(P p) { p.priceEntries; }
    || requires(P p) { p.tempcount; } || requires(P p) { p.tmbwidth; }
    || requires(P p) { p.NewRollName; } || requires(P p) { p.DefaultShippingCost; }
    || requires(C c) { c.CancelEverything; } || requires(A a) { a.kcr1; };
// clang-format on
static_assert(!settingsHoldRunValues<Prefs, ShoppingCart, AppModule>);

// A build works the settings out for its own pages (the one page-set kind, all products on one page, the border
// width, the currency sign, the shipping default, option costs, the products' texts as the pages show them): the
// stored project, as the project file writer writes it, is byte-identical afterwards. kestrix-devtool and the
// window's Create take this road (the window's test is Main4CreateTest).
TEST_F(BuildDriverTest, ABuildLeavesTheStoredProjectByteIdentical)
{
    struct Case {
        const char* what;
        std::function<void()> setUp;
        BuildOutcome outcome = BuildOutcome::Finished;
    };
    const Case cases[] = {
        { "factory settings", [] {} },
        { "a custom template without its placeholders: this run takes the built-in one",
            [this] {
                ASSERT_TRUE(writeFile(out(QStringLiteral("plain.html")), "<html><body>no placeholders</body></html>"));
                prefs.BasicBox = false;
                prefs.CustomBox = true;
                prefs.CustomPathField = out(QStringLiteral("plain.html"));
            },
            BuildOutcome::Failed },
        { "a page-set kind and products per page of its own",
            [] {
                prefs.TypePop = 0;
                prefs.spanpop = QStringLiteral("10");
            } },
        { "settings the pages normalise",
            [] {
                shoppingcart.ProductTableBorder = false;
                prefs.TbBdrPop = QStringLiteral("3");
                prefs.dollarfieldenabled = true;
                prefs.dollarfieldText = QStringLiteral("EUR ");
                prefs.dollars = QStringLiteral("$");
                shoppingcart.optionTable[0].name = QStringLiteral("Gift box");
                shoppingcart.optionTable[0].cost = QString();
            } },
        { "code kept ready-made: PayPal links, required fields, tax regions",
            [] {
                prefs.PayVC = prefs.PayWA1 = prefs.PayWA2 = QStringLiteral("stale");
                prefs.JSVerify = QStringLiteral("if (document.form77.BName.value == \"\") {alert(\"Name\");}");
                shoppingcart.SalesExempt = QStringLiteral("x<select><option value=\"NY\">New York</option></select>");
                shoppingcart.salesExemptList = QStringLiteral("i {");
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        addProduct(QStringLiteral("Mug"), QStringLiteral("12"), QStringLiteral("Long mug"));
        addProduct(QStringLiteral("Cap"), QStringLiteral("8"), QStringLiteral("Long cap"));
        prefs.products[0].shortDescription = QStringLiteral("own short text");
        setOwnNames(prefs.products[1], QStringLiteral("Cap own``extra"));
        c.setUp();
        const std::optional<QString> before = buildShopletText();
        ASSERT_TRUE(before);
        ASSERT_EQ(build(), c.outcome) << testNotifier().messages.join('|').toStdString();
        const QString after = buildShopletText().value_or(QString());
        qsizetype differs = 0;
        while (differs < std::min(after.size(), before->size()) && after.at(differs) == before->at(differs))
            ++differs;
        EXPECT_TRUE(after == *before) << "first difference near: " << before->mid(differs - 60, 160).toStdString()
                                      << "\nnow: " << after.mid(differs - 60, 160).toStdString();
    }
}

// A window may change the project while a build runs (the progress window keeps the program answering); every file of
// the site still comes from the project as it was when the build started.
TEST_F(BuildDriverTest, EveryPageComesFromTheProjectAsTheBuildFoundIt)
{
    class MeddlingProgress : public RecordingProgress {
    public:
        void setTexts(const QString& top, const QString& bottom) override
        {
            RecordingProgress::setTexts(top, bottom);
            prefs.titlefield = QStringLiteral("Changed title");
            prefs.BGColor = QStringLiteral("123456");
            shoppingcart.CookieName = QStringLiteral("changedcookie");
        }
    };
    addProduct(QStringLiteral("Mug"), QStringLiteral("12"), QStringLiteral("Long mug"));
    shoppingcart.EAF = true;
    prefs.titlefield = QStringLiteral("Shop title");
    prefs.BGColor = QStringLiteral("ABCDEF");
    shoppingcart.CookieName = QStringLiteral("shopcookie");

    MeddlingProgress progress;
    ASSERT_EQ(createSite(progress), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    ASSERT_FALSE(progress.texts.isEmpty());
    EXPECT_TRUE(read(QStringLiteral("index.html")).contains(QStringLiteral("<title>Shop title</title>")));
    for (const QString& file : filesWritten()) {
        if (!file.endsWith(QStringLiteral(".html")) && !file.endsWith(QStringLiteral(".php")))
            continue;
        const QString text = read(file);
        EXPECT_FALSE(text.contains(QStringLiteral("Changed title"))) << file.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("123456"))) << file.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("changedcookie"))) << file.toStdString();
    }
    EXPECT_TRUE(read(QStringLiteral("index.html")).contains(QStringLiteral("ABCDEF")));
}

// The table of stores (tools/storetable) takes every road of the build: each store, loaded as the program loads it
// and built headless, leaves the project text (settings, watermark and frame settings, products) as it was.
TEST_F(BuildDriverTest, EveryStoreOfTheTableLeavesItsProjectAsItWas)
{
    const QString pictures = out(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    for (const char* name : { "red.png", "green.png", "blue.png" }) {
        QImage picture(80, 60, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(QDir(pictures).filePath(QLatin1String(name))));
    }
    const QDir stores(QStringLiteral(KESTRIX_SOURCE_DIR "/tools/storetable/stores"));
    const QStringList names = stores.entryList({ QStringLiteral("*.shoplet") }, QDir::Files, QDir::Name);
    ASSERT_GT(names.size(), 10);
    qsizetype sitesWritten = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        SetUp();
        const QString project = out(QStringLiteral("projects/") + name);
        ASSERT_TRUE(QDir().mkpath(out(QStringLiteral("projects"))));
        ASSERT_TRUE(writeFile(project, contents(stores.filePath(name)).replace("@PICTURES@", pictures.toUtf8())));
        prefs.products.clear();
        prefs.RollList.clear();
        ASSERT_TRUE(PrefsLoadAllXML1(project));
        prefs.outputFolder = out(QStringLiteral("sites/") + QFileInfo(name).completeBaseName());
        const std::optional<QString> before = buildShopletText();
        ASSERT_TRUE(before);
        build();
        sitesWritten += QFileInfo::exists(firstIndexPagePath(liveProject())) ? 1 : 0;
        EXPECT_TRUE(buildShopletText() == before);
    }
    EXPECT_GT(sitesWritten, names.size() * 3 / 4) << "the stores were built";
}

TEST_F(BuildDriverTest, AMissingOutputFolderIsMadeAndAnUnusableOneFails)
{
    addProduct(QStringLiteral("Mug"), QStringLiteral("1"));
    prefs.outputFolder = out(QStringLiteral("new/site"));
    EXPECT_EQ(build(), BuildOutcome::Finished);
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("new/site/index.html"))));
    EXPECT_EQ(firstIndexPagePath(liveProject()), out(QStringLiteral("new/site/index.html")));

    ASSERT_TRUE(writeFile(out(QStringLiteral("file")), "x"));
    prefs.outputFolder = out(QStringLiteral("file"));
    EXPECT_EQ(build(), BuildOutcome::Failed);
    EXPECT_EQ(testNotifier().messages,
        QStringList { QStringLiteral("Error on Creation: the output folder \"%1\" is no folder.").arg(out("file")) });
}

TEST_F(BuildDriverTest, CartScriptSettingsTakenAsCodeStopTheBuildButAProductPriceInWordsDoesNot)
{
    addProduct(QStringLiteral("Mug"), QStringLiteral("4.50"));
    addProduct(QStringLiteral("Piano"), QStringLiteral("Call us"));
    ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    const QString page = read(QStringLiteral("index.html"));
    EXPECT_TRUE(page.contains(QStringLiteral("name=\"tOption0A\"")));
    EXPECT_FALSE(page.contains(QStringLiteral("name=\"tOption1A\""))) << "a price in words gets no order row";

    struct Case {
        const char* what;
        void (*change)();
    };
    const Case cases[] = {
        { "cookie name", [] { shoppingcart.CookieName = QStringLiteral("my cart"); } },
        { "cookie path", [] { shoppingcart.CookiePath = QStringLiteral("shop"); } },
        { "processing fee",
            [] {
                shoppingcart.ProcessFee = true;
                shoppingcart.ProcessFeeAmt = QStringLiteral("$2");
            } },
        { "shipping cost",
            [] {
                prefs.oneship = true;
                prefs.GroundBox = true;
                prefs.S1Text = QStringLiteral("4,50");
            } },
        { "sales tax rate",
            [] {
                prefs.SalesBox = true;
                prefs.SalesValue = QStringLiteral("8%");
            } },
        { "minimum order",
            [] {
                shoppingcart.MinOrder = true;
                shoppingcart.MinOrderLimit = QStringLiteral("ten");
            } },
        { "discount",
            [] {
                shoppingcart.Discount = true;
                shoppingcart.DiscountType1 = true;
                shoppingcart.Discountstart = QStringLiteral("100");
                shoppingcart.DiscountLevel = QStringLiteral("10 %");
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (const QFileInfo& entry : QDir(m_dir.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
        addProduct(QStringLiteral("Mug"), QStringLiteral("4.50"));
        c.change();
        EXPECT_EQ(build(), BuildOutcome::Stopped);
        ASSERT_EQ(testNotifier().messages.size(), 1);
        EXPECT_TRUE(testNotifier().messages.at(0).contains(QLatin1String(c.what)))
            << testNotifier().messages.at(0).toStdString();
        EXPECT_EQ(filesWritten(), QStringList()) << "a build the checks refuse writes nothing";
    }
}

TEST_F(BuildDriverTest, ATemplateWithoutItsPlaceholdersShowsItsMessageAndTheBuildGoesOn)
{
    addProduct(QStringLiteral("Mug"), QStringLiteral("1"));
    ASSERT_TRUE(writeFile(out(QStringLiteral("plain.html")), "<html><body>no placeholders</body></html>"));
    prefs.BasicBox = false;
    prefs.CustomBox = true;
    prefs.CustomPathField = out(QStringLiteral("plain.html"));
    // The pages of the run are written from the built-in template; the message tells the merchant, so the build does
    // not count as finished and no page is opened. The project keeps the choice: the next build tells again.
    for (int run = 0; run < 2; ++run) {
        testNotifier().clear();
        EXPECT_EQ(build(), BuildOutcome::Failed);
        EXPECT_EQ(testNotifier().messages, QStringList { PageTemplate::missingPlaceholdersMessage() });
        EXPECT_TRUE(read(QStringLiteral("index.html")).startsWith(QStringLiteral("<!DOCTYPE HTML")));
        EXPECT_TRUE(read(QStringLiteral("search.html")).trimmed().endsWith(QStringLiteral("</html>")));
        EXPECT_FALSE(prefs.BasicBox);
        EXPECT_EQ(prefs.CustomPathField, out(QStringLiteral("plain.html")));
    }
}

// The cart's item numbers go on from the start number, one for each priced entry: whatever number the project holds,
// they stay positive whole numbers that follow each other, in the pages and in the order scripts' price rules. The
// project keeps its own number.
TEST_F(BuildDriverTest, ItemNumbersStayWholeForAnyStartNumber)
{
    const struct {
        int stored;
        int first;
    } cases[] = {
        { 25, 25 },
        { 1, 1 },
        { 0, 1 },
        { -5, 1 },
        { std::numeric_limits<int>::min(), 1 },
        { 999999999, 999999999 },
        { 2147483646, 999999999 },
        { std::numeric_limits<int>::max(), 999999999 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SetUp();
        for (const char* name : { "Mug", "Cap", "Hat", "Bag" })
            addProduct(QLatin1String(name), QStringLiteral("8"));
        prefs.StartNUmber = c.stored;
        ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
        EXPECT_EQ(prefs.StartNUmber, c.stored);
        QStringList expected;
        for (int k = 0; k < 4; ++k)
            expected << QString::number(qint64(c.first) + k);
        QStringList numbers = ended.pricedItemNumbers;
        std::sort(numbers.begin(), numbers.end(),
            [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
        EXPECT_EQ(numbers, expected);
        const QString page = read(QStringLiteral("index.html"));
        for (const QString& number : expected)
            EXPECT_TRUE(page.contains(QStringLiteral("Xname[i] == '") + number + QLatin1Char('\'')))
                << number.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("Xname[i] == '-")));
    }
}

TEST_F(BuildDriverTest, TheProjectCopyIsRefreshedOnceAndOnlyWhenTheCallerHasNotDoneSo)
{
    addProduct(QStringLiteral("Mug"), QStringLiteral("1"));
    const QString copy = out(QStringLiteral("shoplet.xml"));
    prefs.StartNUmber = 0; // the build itself starts at 1
    QSignalSpy recent(&App.RecentItems, &RecentItemsManager::changed);

    ASSERT_TRUE(writeFile(copy, "old"));
    RecordingProgress progress;
    EXPECT_EQ(createSite(progress, ProjectCopy::AlreadySaved), BuildOutcome::Finished);
    EXPECT_EQ(readBytes(QStringLiteral("shoplet.xml")), QByteArray("old"));
    EXPECT_EQ(recent.count(), 0);

    prefs.StartNUmber = 0;
    EXPECT_EQ(createSite(progress), BuildOutcome::Finished);
    const QByteArray written = readBytes(QStringLiteral("shoplet.xml"));
    EXPECT_TRUE(written.contains("<Img0_Name>Mug</Img0_Name>"));
    // Written before the start number was settled, as the project had it.
    EXPECT_TRUE(written.contains("<Roll0_startnumber>0</Roll0_startnumber>")) << written.toStdString();
    EXPECT_EQ(prefs.StartNUmber, 0) << "the project keeps its own start number";
    EXPECT_EQ(recent.count(), 1);
}

// An output folder stored as "." or another path that is no full path is refused: nothing is written in the folder
// the program was started in.
TEST_F(BuildDriverTest, AnOutputFolderThatIsNoFullPathIsRefused)
{
    addProduct(QStringLiteral("Mug"), QStringLiteral("1"));
    ASSERT_TRUE(QDir().mkpath(out(QStringLiteral("start"))));
    ASSERT_TRUE(writeFile(out(QStringLiteral("start/shoplet.xml")), "mine"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(out(QStringLiteral("start"))));
    for (const char* stored : { ".", "./", "site" }) {
        SCOPED_TRACE(stored);
        prefs.outputFolder = QString::fromLatin1(stored);
        testNotifier().clear();
        EXPECT_EQ(build(), BuildOutcome::Stopped);
        EXPECT_EQ(testNotifier().messages.size(), 1);
        EXPECT_TRUE(testNotifier().messages.value(0).contains(QStringLiteral("is not a full path")));
    }
    QDir::setCurrent(before);
    EXPECT_EQ(filesWritten(), QStringList { QStringLiteral("start/shoplet.xml") });
    EXPECT_EQ(readBytes(QStringLiteral("start/shoplet.xml")), QByteArray("mine"));
}

TEST_F(BuildDriverTest, ProductPagesGetTheCartScriptsForTheBuildOnly)
{
    productPageScripts() = {};
    addProduct(QStringLiteral("Mug"), QStringLiteral("1"));
    ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    EXPECT_TRUE(read(QStringLiteral("pages/p001.html")).contains(QStringLiteral("function initValues")));
    EXPECT_FALSE(productPageScripts().CreateJSCookieInd);
    EXPECT_FALSE(productPageScripts().CreateJSBody);
}

// The build writes its pages from its own list of products (descriptions with their tokens expanded, the long one in
// the short one's place): whatever reads the project while the pages are written finds it as the user keeps it.
TEST_F(BuildDriverTest, TheProjectsProductsStayAsTheyAreWhileThePagesAreWritten)
{
    addProduct(QStringLiteral("Mug"), QStringLiteral("1"), QStringLiteral("Made in <!--ZippetFileName-->"));
    prefs.products[0].shortDescription = QStringLiteral("own short text");
    const QList<Product> stored = prefs.products;
    QList<Product> seen;
    productPageScripts().CreateJSCookieInd = [&seen](SiteRun&, int) {
        seen = prefs.products;
        return QString();
    };
    const BuildOutcome outcome = build();
    productPageScripts() = {};
    ASSERT_EQ(outcome, BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    EXPECT_EQ(seen, stored);
    ASSERT_EQ(ended.products.size(), 1);
    EXPECT_EQ(ended.products.at(0).shortDescription, QStringLiteral("Made in <!--ZippetFileName-->"));
    EXPECT_EQ(ownNames(ended.products.at(0)), QStringLiteral("Mug"));
}

TEST_F(BuildDriverTest, ABuildWithoutProductsGivesTheFriendPageNoCartScriptOfAnEarlierBuild)
{
    shoppingcart.EAF = true;
    addProduct(QStringLiteral("Mug"), QStringLiteral("4.50"));
    ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    const QString script = QStringLiteral("This site requires JavaScript and cookies");
    ASSERT_TRUE(read(QStringLiteral("pages/EmailMe.php")).contains(script));

    prefs.products.clear();
    ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    EXPECT_FALSE(read(QStringLiteral("pages/EmailMe.php")).contains(script));
    EXPECT_TRUE(ended.tempcount.isEmpty());
}

// Colours land in attributes of every page: each one in use must be six hexadecimal digits, or the build stops
// before any page with a message that names it.
TEST_F(BuildDriverTest, ColourSettingsAreCheckedBeforeAnyPage)
{
    const QString hostile = QStringLiteral("FFF\"><script>alert(1)</script>");
    struct Case {
        const char* name;
        std::function<void(const QString&)> set;
    };
    const Case cases[] = {
        { "page background", [](const QString& v) { prefs.BGColor = v; } },
        { "text", [](const QString& v) { prefs.TextPrefColor = v; } },
        { "link", [](const QString& v) { prefs.LinkColor = v; } },
        { "visited link", [](const QString& v) { prefs.VLinkColor = v; } },
        { "active link", [](const QString& v) { prefs.ALinkColor = v; } },
        { "table background",
            [](const QString& v) {
                prefs.TBBGBox = true;
                prefs.TableBG = v;
            } },
        { "title background",
            [](const QString& v) {
                prefs.TitleBGBox = true;
                prefs.TitleBG = v;
            } },
        { "first stripe",
            [](const QString& v) {
                shoppingcart.ThemeStripe = true;
                shoppingcart.ThemeStripeColor1 = v;
            } },
        { "second stripe",
            [](const QString& v) {
                shoppingcart.ThemeStripe = true;
                shoppingcart.ThemeStripeColor2 = v;
            } },
        { "blank cell background",
            [](const QString& v) {
                shoppingcart.ThemeBlankBG = true;
                shoppingcart.ThemeBlankBGColor = v;
            } },
        { "total row background",
            [](const QString& v) {
                shoppingcart.ThemeTotalBG = true;
                shoppingcart.ThemeTotalBGColor = v;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& value :
            { hostile, QStringLiteral("12345"), QStringLiteral("#ABCDEF"), QStringLiteral("ABCDEF\n") }) {
            SCOPED_TRACE(value.toStdString());
            SetUp();
            QFile::remove(out(QStringLiteral("index.html")));
            addProduct(QStringLiteral("Mug"), QStringLiteral("2"));
            c.set(value);
            EXPECT_EQ(build(), BuildOutcome::Stopped);
            ASSERT_EQ(testNotifier().messages.size(), 1) << testNotifier().messages.join('|').toStdString();
            EXPECT_TRUE(testNotifier().messages.first().contains(QLatin1String(c.name)))
                << testNotifier().messages.first().toStdString();
            EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("index.html"))));
        }
        SetUp();
        addProduct(QStringLiteral("Mug"), QStringLiteral("2"));
        c.set(QStringLiteral("a0B1c2"));
        EXPECT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    }
}

// The friend mail's From and Bcc addresses go into mail headers: a build with e-mail-a-friend on refuses one that is
// not a single address, naming the setting, before any page.
TEST_F(BuildDriverTest, FriendMailAddressesAreCheckedBeforeAnyPage)
{
    struct Case {
        const char* from;
        bool bcc;
        const char* bccAddress;
        const char* message; // part of the one message, nullptr when the build goes on
    };
    const Case cases[] = {
        { "shop@example.com", false, "", nullptr }, { "shop@example.com", true, "copies@example.com", nullptr },
        { "", false, "", nullptr }, // the server's own sender
        { "shop@example.com\r\nBcc: victim@example.com", false, "", "From" }, { "shop", false, "", "From" },
        { "a@example.com, b@example.com", false, "", "From" }, { "shop@example.com", true, "", "Bcc" },
        { "shop@example.com", true, "x@example.com\nTo: y@example.com", "Bcc" },
        { "shop@example.com", false, "not an address", nullptr }, // Bcc off: not used
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " / " << c.bcc << " " << c.bccAddress);
        SetUp();
        QFile::remove(out(QStringLiteral("index.html")));
        addProduct(QStringLiteral("Mug"), QStringLiteral("2"));
        shoppingcart.EAF = true;
        shoppingcart.EAFfromEmail = QString::fromUtf8(c.from);
        shoppingcart.EAFbcc = c.bcc;
        shoppingcart.EAFbccEmail = QString::fromUtf8(c.bccAddress);
        const BuildOutcome outcome = build();
        if (c.message == nullptr) {
            EXPECT_EQ(outcome, BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
            continue;
        }
        EXPECT_EQ(outcome, BuildOutcome::Stopped);
        ASSERT_EQ(testNotifier().messages.size(), 1) << testNotifier().messages.join('|').toStdString();
        EXPECT_TRUE(testNotifier().messages.first().contains(QLatin1String(c.message)));
        EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("index.html"))));
    }
    // with the feature off nothing of it is checked
    SetUp();
    shoppingcart.EAF = false;
    shoppingcart.EAFfromEmail = QStringLiteral("shop");
    EXPECT_EQ(build(), BuildOutcome::Finished);
}

// Every page link of a built site leads to a file that the build wrote: also for a product name with leading blanks
// when image names make page names, and for an index name holding "%23" or "#".
TEST_F(BuildDriverTest, EveryPageLinkLeadsToAWrittenFile)
{
    struct Case {
        const char* indexName;
        bool imageNames;
    };
    for (const Case& c : { Case { "index", true }, Case { "shop%23x", false }, Case { "my #1 shop", true } }) {
        SCOPED_TRACE(c.indexName);
        SetUp();
        // A folder of its own: the pages of an earlier case's index name would be no page of this build.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        prefs.FileIndexName = QString::fromUtf8(c.indexName);
        shoppingcart.UseImageasFileName = c.imageNames;
        addProduct(QStringLiteral("  Mug"), QStringLiteral("2"));
        addProduct(QStringLiteral("Hat "), QStringLiteral("3"));
        addProduct(QStringLiteral("Scarf"), QStringLiteral("4"));
        for (Product& product : prefs.products)
            product.imagePath = QStringLiteral(" ");
        ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
        static const QRegularExpression link(
            QStringLiteral("(?:href=\"|OpenIn\\((?:&quot;|\\\\?['\"]))([^\"'&\\\\]+\\.html)"));
        int checked = 0;
        for (const QString& file : filesWritten()) {
            if (!file.endsWith(QStringLiteral(".html")))
                continue;
            const QString page = read(file);
            const QString folder = QFileInfo(out(file)).path();
            for (auto it = link.globalMatch(page); it.hasNext();) {
                const QString target = it.next().captured(1);
                // (the cart and checkout pages are written by their own writers, outside this build's run)
                if (target.contains(QStringLiteral("://")) || target.contains(QStringLiteral("viewcart"))
                    || target.contains(QStringLiteral("checkout")))
                    continue;
                const QString path = QDir(folder).filePath(QUrl::fromPercentEncoding(target.toUtf8()));
                EXPECT_TRUE(QFileInfo(path).isFile()) << file.toStdString() << " links " << target.toStdString();
                ++checked;
            }
        }
        EXPECT_GT(checked, 3);
    }
}

// A thumbnail height of 0 was refused, yet the style sheet and the site's list were written and the devtool named a
// first page it never wrote. A build the checks refuse writes nothing: an empty output folder stays empty, a missing
// one is not made, and no page of it is there to open.
TEST_F(BuildDriverTest, ARefusedBuildLeavesAnEmptyFolderEmpty)
{
    const QString picture = out(QStringLiteral("../refused-photo.jpg"));
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(picture, "JPEG"));
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        { "thumbnail height", [] { prefs.ThumbField = QStringLiteral("0"); } },
        { "scaled image height",
            [] {
                prefs.ImgHeight = true;
                prefs.ImgHeightSize = QStringLiteral("-5");
            } },
        { "colour", [] { prefs.BGColor = QStringLiteral("red"); } },
        { "cookie name", [] { shoppingcart.CookieName = QStringLiteral("1 bad"); } },
        { "subject",
            [] {
                prefs.BevelNone = false;
                prefs.BevelPHPEmail = true;
                prefs.phpto = QStringLiteral("shop@example.com");
                prefs.phpfrom = QStringLiteral("shop@example.com");
                prefs.phpsubject.clear();
            } },
    };
    for (const auto& c : cases) {
        for (const bool missing : { false, true }) {
            SCOPED_TRACE(std::string(c.what) + (missing ? ", a folder still to be made" : ", an empty folder"));
            SetUp();
            QDir(m_dir.path()).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(m_dir.path()));
            if (missing)
                prefs.outputFolder = out(QStringLiteral("new"));
            addProduct(QStringLiteral("Mug"), QStringLiteral("5"));
            prefs.products.last().imagePath = picture;
            c.change();
            EXPECT_EQ(build(), BuildOutcome::Stopped);
            ASSERT_FALSE(testNotifier().messages.isEmpty());
            EXPECT_TRUE(testNotifier().messages.join('|').contains(QLatin1String(c.what)))
                << testNotifier().messages.join('|').toStdString();
            EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
                << QDir(m_dir.path())
                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                       .join(' ')
                       .toStdString();
        }
    }
    QFile::remove(picture);
}

// A new folder on a read-only mount said only "Error on Creation", a site folder swapped for a link "Error in
// PHPemail": each message keeps its words and names the file or folder and the system's reason after them.
TEST_F(BuildDriverTest, AFailedWriteNamesItsFileAndTheSystemsReason)
{
    addProduct(QStringLiteral("Mug"), QStringLiteral("5"));
    // A read-only mount where this process may mount one (as root), else a file where a folder should be.
    QTemporaryDir mountPoint;
    const QByteArray point = QFile::encodeName(mountPoint.path());
    const bool mounted = ::mount("tmpfs", point.constData(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    if (!mounted) {
        ASSERT_TRUE(writeFile(mountPoint.filePath(QStringLiteral("taken")), "a file"));
    }
    prefs.outputFolder = mountPoint.filePath(mounted ? QStringLiteral("new/site") : QStringLiteral("taken/site"));
    EXPECT_EQ(build(), BuildOutcome::Failed);
    const QString reason = QString::fromLocal8Bit(std::strerror(mounted ? EROFS : ENOTDIR));
    EXPECT_EQ(testNotifier().messages,
        QStringList { QStringLiteral("Error on Creation: the output folder \"%1\" could not be made: %2.")
                          .arg(prefs.outputFolder, reason) });
    if (mounted) {
        EXPECT_EQ(::umount(point.constData()), 0);
    }

    // The folder of the order scripts' records a link to another place, reached without Create's own check of the
    // folder: the message names the folder and why, and the files the build did not write, those in that folder
    // among them; a first build replaced nothing.
    testNotifier().clear();
    prefs.outputFolder = m_dir.path();
    prefs.BevelNone = false;
    prefs.BevelPHPEmail = true;
    prefs.phpto = QStringLiteral("shop@example.com");
    prefs.phpfrom = QStringLiteral("shop@example.com");
    prefs.phpsubject = QStringLiteral("Order");
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), out(QStringLiteral("orderdata"))));
    RecordingProgress progress;
    SiteRun run = SiteRun::forBuild();
    EXPECT_EQ(CreateRoll(run, progress), BuildOutcome::Failed);
    ASSERT_FALSE(testNotifier().messages.isEmpty());
    EXPECT_TRUE(testNotifier().messages.at(0).startsWith(
        QStringLiteral("The folder \"%1\" is a link to another place. The site in \"%2\" is unchanged: no file of it "
                       "was replaced; ")
            .arg(out(QStringLiteral("orderdata")), m_dir.path())))
        << testNotifier().messages.join('|').toStdString();
    EXPECT_TRUE(testNotifier().messages.at(0).contains(
        QStringLiteral("of its files are missing (checkout1.html, orderdata/.htaccess, orderdata/attempts/index.html, "
                       "orderdata/index.html, process.php)")))
        << testNotifier().messages.join('|').toStdString();
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

// kill -9 during Create once left pages/p0024.html.XXXXXX, which no later build removed. What a killed build leaves
// beside a file it was replacing is removed by the next build of that folder; a file of the user's is never removed,
// whatever its name. A name beyond ASCII is known by its end as well; the mark alone names no file beside another.
TEST_F(BuildDriverTest, TheNextBuildRemovesWhatAKilledOneLeftAndNothingElse)
{
    addProduct(QStringLiteral("Mug"), QStringLiteral("5"));
    ASSERT_EQ(build(), BuildOutcome::Finished);
    const struct {
        const char* name;
        bool removed;
    } files[] = {
        { "pages/p001.html.kxAb12", true },
        { "pages/p0024.html.kx9Zz0", true },
        { "index.html.kxQwer", true },
        { "includes/above.js.kx0000", true },
        { "pages/caf\xc3\xa9 \xe2\x82\xac.html.kxAb12", true },
        { "pages/p001.html.AbC123", false }, // not the mark of a file the build made
        { "pages/notes.kx", false },
        { "pages/p001.html.kxAb1", false }, // one letter short
        { "pages/p001.html.kxAb1-", false },
        { "index.html.backup", false },
        { "mine.kxAbcd.txt", false },
        { "pages/.kxAbcd", false },
        // Beside the site folders the merchant's own files stay, whatever their names; only what the writer of one
        // of the build's own files there left goes.
        { "notes.kx2024", false },
        { "KVRDefault.css.kx2024", true },
    };
    for (const auto& f : files)
        ASSERT_TRUE(writeFile(out(QString::fromUtf8(f.name)), "left"));
    ASSERT_TRUE(QFile::link(out(QStringLiteral("index.html")), out(QStringLiteral("pages/link.html.kxLink"))));
    ASSERT_EQ(build(), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(QFileInfo::exists(out(QString::fromUtf8(f.name))), !f.removed);
    }
    EXPECT_TRUE(QFileInfo(out(QStringLiteral("pages/link.html.kxLink"))).isSymLink()) << "only files of that name go";
}
