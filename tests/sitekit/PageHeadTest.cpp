/*
 * Pins down the exact markup built for the top of a page: the head lines, the body tag in its
 * three forms, the style-sheet link and the merge with a custom template's body tag. Tests set
 * colours and cart choices in prefs and shoppingcart, call a builder on the shared run and compare
 * the returned text. They store the result in pageTags themselves, because createBody falls back
 * on the stored tag when it fails. Expected line ends are carriage returns, as the fixture sets
 * App.KCr.
 */
#include "KitFixture.h"
#include "support/TestRun.h"

class PageHeadTest : public KitTest {
protected:
    void SetUp() override
    {
        // The base has to run first: it resets prefs and would wipe the two colours set here.
        KitTest::SetUp();
        prefs.BGColor = QStringLiteral("4D839A");
        prefs.TextPrefColor = QStringLiteral("000000");
    }
};

TEST_F(PageHeadTest, HeadBlock)
{
    const QString charset = QStringLiteral("<META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html; charset=utf-8\">");
    // With fresh settings the charset line stands alone and has no line end of its own. Optional
    // lines go in front of it, each closed by a carriage return.
    EXPECT_EQ(testRun().CreateHead(), charset);

    // These texts hold the characters that would end an attribute or open a tag; the expected
    // output has them as entities.
    prefs.KeywordsField = QStringLiteral("shoes, \"red\" socks");
    prefs.DescriptionField = QStringLiteral("Tom & Jerry's <shop>");
    prefs.JSProtect = true;
    shoppingcart.CSSbox = true;
    EXPECT_EQ(testRun().CreateHead(),
        QStringLiteral("<meta name=\"keywords\" content=\"shoes, &quot;red&quot; socks\">\r"
                       "<meta name=\"description\" content=\"Tom &amp; Jerry&#39;s &lt;shop&gt;\">\r"
                       "<META HTTP-EQUIV=\"imagetoolbar\" CONTENT=\"no\">\r"
                       "<LINK type=\"text/css\" rel=\"stylesheet\" href=\"\">\r")
            + charset);
}

TEST_F(PageHeadTest, BodyTags)
{
    // One row is checked against three builders: index against createBody, individual against
    // CreateBodyIndivid and noJs against CreateBodyNoJS. A null individual skips the last two.
    struct Case {
        const char* name;
        const char* bg;
        const char* link;
        bool payPal, google, alt2;
        const char *index, *individual, *noJs;
    };
    // The initValues() call belongs to the own cart. Google or PayPal buttons drop it, and
    // PayPalAlt2 brings it back for individual pages but not for the index. CreateBodyNoJS leaves
    // it out in each row it is checked for. The link attribute disappears for an empty colour and
    // for the marker ^!^!, whereas an empty background colour still gives a bare hash. A quote
    // inside a colour is escaped, so it cannot start a new attribute.
    const Case cases[] = {
        { "own cart", "4D839A", "005478", false, false, false,
            "<body class=\"BodyHtml\" bgcolor=\"#4D839A\" text=\"#000000\" link=\"#005478\" "
            "onload=\"initValues();\">\r",
            "<body class=\"Bodyhtml\" bgcolor=\"#4D839A\" text=\"#000000\" link=\"#005478\" "
            "onload=\"initValues();\">\r",
            "<body class=\"BodyHtml\" bgcolor=\"#4D839A\" text=\"#000000\" link=\"#005478\">\r" },
        { "empty colour, no-colour marker", "", "^!^!", false, false, false,
            "<body class=\"BodyHtml\" bgcolor=\"#\" text=\"#000000\" onload=\"initValues();\">\r",
            "<body class=\"Bodyhtml\" bgcolor=\"#\" text=\"#000000\" onload=\"initValues();\">\r",
            "<body class=\"BodyHtml\" bgcolor=\"#\" text=\"#000000\">\r" },
        { "google buttons", "1", "", false, true, false, "<body class=\"BodyHtml\" bgcolor=\"#1\" text=\"#000000\">\r",
            "<body class=\"Bodyhtml\" bgcolor=\"#1\" text=\"#000000\">\r",
            "<body class=\"BodyHtml\" bgcolor=\"#1\" text=\"#000000\">\r" },
        { "paypal buttons", "1", "", true, false, false, "<body class=\"BodyHtml\" bgcolor=\"#1\" text=\"#000000\">\r",
            "<body class=\"Bodyhtml\" bgcolor=\"#1\" text=\"#000000\">\r",
            "<body class=\"BodyHtml\" bgcolor=\"#1\" text=\"#000000\">\r" },
        { "paypal with own cart", "1", "", true, false, true,
            "<body class=\"BodyHtml\" bgcolor=\"#1\" text=\"#000000\">\r",
            "<body class=\"Bodyhtml\" bgcolor=\"#1\" text=\"#000000\" onload=\"initValues();\">\r",
            "<body class=\"BodyHtml\" bgcolor=\"#1\" text=\"#000000\">\r" },
        { "colour with a quote", "x\"onmouseover=\"a()", "", true, false, false,
            "<body class=\"BodyHtml\" bgcolor=\"#x&quot;onmouseover=&quot;a()\" text=\"#000000\">\r", nullptr,
            nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.BGColor = QLatin1String(c.bg);
        prefs.LinkColor = QLatin1String(c.link);
        prefs.BevelPayPal = c.payPal;
        shoppingcart.bevelGoogle = c.google;
        shoppingcart.PayPalAlt2 = c.alt2;
        testRun().pageTags.bodyTag = testRun().createBody();
        EXPECT_EQ(testRun().pageTags.bodyTag, QLatin1String(c.index));
        if (c.individual) {
            testRun().pageTags.BodyField1 = testRun().CreateBodyIndivid();
            EXPECT_EQ(testRun().pageTags.BodyField1, QLatin1String(c.individual));
            testRun().pageTags.bodyTag = testRun().CreateBodyNoJS();
            EXPECT_EQ(testRun().pageTags.bodyTag, QLatin1String(c.noJs));
        }
    }
    // The loop leaves the colours of its last row in prefs, so they are replaced before the
    // visited and active link colours are tried. The empty link colour is left out again while the
    // other two appear.
    prefs.BGColor = QStringLiteral("FFFFFF");
    prefs.LinkColor.clear();
    prefs.VLinkColor = QStringLiteral("111111");
    prefs.ALinkColor = QStringLiteral("222222");
    testRun().pageTags.bodyTag = testRun().CreateBodyNoJS();
    EXPECT_EQ(testRun().pageTags.bodyTag,
        QStringLiteral("<body class=\"BodyHtml\" bgcolor=\"#FFFFFF\" text=\"#000000\" "
                       "vlink=\"#111111\" Alink=\"#222222\">\r"));
}

TEST_F(PageHeadTest, BackgroundImageIsCopiedAndNamed)
{
    QTemporaryDir source;
    const QString image = source.filePath(QStringLiteral("paper bg.gif"));
    ASSERT_TRUE(writeFile(image, "GIF89a-new"));
    // An older file of the same name in the output folder has to give way to the new image; the
    // bytes are compared further down.
    ASSERT_TRUE(writeFile(out(QStringLiteral("paper bg.gif")), "old"));
    prefs.BGIMagePath = image;
    testRun().pageTags.bodyTag = testRun().createBody();
    EXPECT_TRUE(testRun().pageTags.bodyTag.contains(QStringLiteral(" background=\"paper bg.gif\"")));
    testRun().pageTags.BodyField1 = testRun().CreateBodyIndivid();
    // Individual pages lie one folder below the output folder, so their tag steps up one level to
    // the same copy of the image.
    EXPECT_TRUE(testRun().pageTags.BodyField1.contains(QStringLiteral(" background=\"../paper bg.gif\"")));
    EXPECT_EQ(readBytes(QStringLiteral("paper bg.gif")), QByteArray("GIF89a-new"));
    EXPECT_TRUE(testNotifier().messages.isEmpty());

    // a path whose folder does not exist cannot be resolved: the tag keeps its earlier value
    prefs.BGIMagePath = QStringLiteral("/no/such/folder/bg.gif");
    const QString before = testRun().pageTags.bodyTag;
    testRun().pageTags.bodyTag = testRun().createBody();
    EXPECT_EQ(testRun().pageTags.bodyTag, before);
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Error on CreateBody") });
}

TEST_F(PageHeadTest, CustomTemplateBodyMerge)
{
    // body2 is the template text searched for a body tag, call is the script to run on load, and
    // merged is the tag expected back. GEN stands for the generated tag handed in as the fallback.
    struct Case {
        const char* name;
        const char* body2;
        const char* call;
        const char* merged;
    };
    // Without a body tag the fallback is returned as it is. A missing onload goes in directly
    // after the tag name; an existing one keeps its kind of quotes and gets the call put in front,
    // so start() becomes initValues();start(). An empty call still leaves an empty onload behind.
    // The result runs to the end of the tag's line, which keeps a div opened on that line.
    const Case cases[] = {
        { "no body tag", "\r</head>\r", "initValues();", "<GEN>" },
        { "tag without onload", "</head>\r<body bgcolor=\"#fff\" class=t>\r", "initValues();",
            "<body onload=\"initValues();\" bgcolor=\"#fff\" class=t>" },
        { "capitals without onload", "<BODY TEXT=red>", "initValues();", "<body onload=\"initValues();\" TEXT=red>" },
        { "template onload", "<body class=t onload=\"start()\">", "initValues();",
            "<body class=t onload=\"initValues();start()\">" },
        { "template ONLOAD in capitals", "<BODY ONLOAD=\"start()\" x=1>", "initValues();",
            "<BODY onload=\"initValues();start()\" x=1>" },
        { "onload with single quotes and blanks", "<body onload = 'start()'>", "initValues();",
            "<body onload='initValues();start()'>" },
        { "page without onload call", "<body class=t>", "", "<body onload=\"\" class=t>" },
        { "tags after the body tag stay", "<body><div class=wrap><p>\rnext", "initValues();",
            "<body onload=\"initValues();\"><div class=wrap><p>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFrame frame;
        frame.body2 = QString::fromUtf8(c.body2);
        EXPECT_EQ(frame.CreateBodyCustom(QLatin1String(c.call), QStringLiteral("<GEN>")), QLatin1String(c.merged));
    }

    // the builders merge only with a custom template in use, the one of the run's frame
    PageFrame frame;
    frame.body2 = QStringLiteral("<body class=t>");
    // The run gets its frame while no custom template is chosen, so the first createBody must
    // ignore body2 and generate its own tag.
    testRun().setFrame(frame);
    testRun().pageTags.bodyTag = testRun().createBody();
    EXPECT_TRUE(testRun().pageTags.bodyTag.startsWith(QStringLiteral("<body class=\"BodyHtml\"")));
    // Nothing but these two settings changes before the next call, so they alone cause the switch
    // to the template's tag. Its text comes from the frame, not from the file named here.
    prefs.CustomBox = true;
    prefs.CustomPathField = QStringLiteral("/t.html");
    testRun().pageTags.bodyTag = testRun().createBody();
    EXPECT_EQ(testRun().pageTags.bodyTag, QStringLiteral("<body onload=\"initValues();\" class=t>"));
    // This builder has no call to add, so the merged tag carries an empty onload.
    testRun().pageTags.bodyTag = testRun().CreateBodyNoJS();
    EXPECT_EQ(testRun().pageTags.bodyTag, QStringLiteral("<body onload=\"\" class=t>"));
}

TEST(CreateCSSlinkHead, Levels)
{
    // This test runs without the fixture and has to set the line end itself.
    App.KCr = QStringLiteral("\r");
    EXPECT_EQ(SiteRun::CreateCSSlinkHead(0),
        QStringLiteral("<LINK href=\"KVRDefault.css\" type=\"text/css\" rel=\"stylesheet\">\r"));
    // A negative depth counts as the top level, with no step up.
    EXPECT_EQ(SiteRun::CreateCSSlinkHead(-1),
        QStringLiteral("<LINK href=\"KVRDefault.css\" type=\"text/css\" rel=\"stylesheet\">\r"));
    // Depth is the number of folders below the output folder, and each adds one step up: 2 gives
    // ../../ before the file name.
    EXPECT_EQ(SiteRun::CreateCSSlinkHead(2),
        QStringLiteral("<LINK href=\"../../KVRDefault.css\" type=\"text/css\" rel=\"stylesheet\">\r"));
}
