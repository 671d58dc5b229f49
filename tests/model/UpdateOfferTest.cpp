#include "model/UpdateOffer.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

TEST(UpdateOffer, VersionsCompareAsNumbersFieldByField)
{
    struct Case {
        const char* offered;
        const char* running;
        bool newer;
    };
    const Case cases[] = {
        { "5.1.3", "5.1.2 ", true },
        { "5.2.0", "5.1.2 ", true },
        { "6.0.0", "5.1.2 ", true },
        { "5.1.10", "5.1.9 ", true }, // a text comparison would call 5.1.10 older
        { "5.1.9", "5.1.10 ", false },
        { "5.1.2", "5.1.2 ", false },
        { "5.1.2", "5.1.3 ", false },
        { "5.0.9", "5.1.2 ", false },
        { "5.1.3", "5.1.3  Beta 2", true }, // the final release is newer than its betas
        { "5.1.3 beta 2", "5.1.3 ", false },
        { "5.1.3 beta 1", "5.1.2 ", true },
        { "5.1.3 beta 2", "5.1.3  Beta 1", true },
        { "5.1.3 beta 1", "5.1.3  Beta 1", false },
        { "5.1.3 beta 10", "5.1.3  Beta 9", true },
        { "5.1.3 beta 1", "5.1.3  Alpha 4", true },
        { "", "5.1.2 ", false },
        { "soon", "5.1.2 ", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.offered) + " against " + c.running);
        UpdateOffer offer;
        offer.VersionData = QString::fromLatin1(c.offered);
        offer.bVersionData = QString::fromLatin1(c.offered);
        EXPECT_EQ(offer.releaseIsNewer(QString::fromLatin1(c.running)), c.newer);
        EXPECT_EQ(offer.betaIsNewer(QString::fromLatin1(c.running)), c.newer);
    }
}

TEST(UpdateOffer, ElementsAreReadFromATaggedReply)
{
    const QString reply = QStringLiteral(
        "<update><VERSION> 5.1.3 </VERSION><OSX>https://x.example/a.dmg</OSX><Mac>https://x.example/old</Mac>"
        "<URL>https://x.example/</URL><changes>\n  one\n  two\n</changes>"
        "<beta version>5.1.4 beta 1</beta version><beta URL>https://x.example/b</beta URL>"
        "<beta changes>cut short <version>9.9.9</version>");
    const UpdateOffer offer = UpdateOffer::parse(reply);
    EXPECT_EQ(offer.VersionData, QStringLiteral("5.1.3")); // letter case ignored, blanks trimmed, first wins
    EXPECT_EQ(offer.DownloadURL, QStringLiteral("https://x.example/a.dmg"));
    EXPECT_EQ(offer.httpURL, QStringLiteral("https://x.example/"));
    EXPECT_EQ(offer.ChangesData, QStringLiteral("one\n  two")); // inner line ends stay
    EXPECT_EQ(offer.bVersionData, QStringLiteral("5.1.4 beta 1"));
    EXPECT_EQ(offer.bhttpURL, QStringLiteral("https://x.example/b"));
    EXPECT_EQ(offer.bDownloadURL, QString()); // "Mac" elements play no part
    // An element without its closing tag runs to the end of the reply.
    EXPECT_EQ(offer.bChangesData, QStringLiteral("cut short <version>9.9.9</version>"));
    // Without a closing tag the text runs to the next opening tag of the same name.
    EXPECT_EQ(StripTags(QStringLiteral("<a>one <a>two</a>"), QStringLiteral("a")), QStringLiteral("one"));
    EXPECT_EQ(StripTags(QStringLiteral("<b>x</b>"), QStringLiteral("a")), QString());
}
