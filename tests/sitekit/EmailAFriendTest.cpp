/*
 * Builds the two PHP pages by which a shopper recommends a product, EmailMe.php with the form and
 * SentMe.php that mails it, and checks them as text, with PHP's linter and by running them. A test
 * sets its options in the globals prefs and shoppingcart, calls EmailAFriendpage() and then starts
 * PHP's server on the output folder. Requests go over HTTP; the tests compare the reply page, the
 * mails kept as files and the server's complaints. Between requests whose mails are counted,
 * clearMails() has to run.
 */
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>

#include <optional>

#include "KitFixture.h"
#include "support/PhpServer.h"
#include "support/RequirePeer.h"
#include "support/TestRun.h"

namespace {

// Settings that try to break out of every place they land in the two pages.
void hostileSettings()
{
    auto& sc = shoppingcart;
    sc.EAF = true;
    // Copied as it is into the mail, the line break would start a header of its own.
    // HostileSettingsCannotAddHeaders expects the CR LF here, and the line feed in the subject, to
    // arrive as a single blank, so that the Bcc text stays part of the From line.
    sc.EAFfromEmail = QStringLiteral("shop@example.com\r\nBcc: victim@example.com");
    sc.EAFbcc = true;
    // The two backslashes at the end are one character in the setting. In a PHP string in single
    // quotes, the first quote would end the string early and the final backslash would escape the
    // closing quote, so both characters matter when the page is written.
    sc.EAFbccEmail = QStringLiteral("'; system('id'); $x = '\\");
    // PHP fills in {$_SERVER} and ${x} inside double quotes and heredocs; the mail has to show
    // them letter for letter.
    sc.EAFsubjectEmail = QStringLiteral("Look {$_SERVER} ${x}\nBcc: victim@example.com");
    sc.EAFmsgB = QStringLiteral(" is sending you this \"email\" ' \\ $x {$y} <?php echo 1; ?>");
    sc.EAFmsgA = QStringLiteral("Tell a friend <?= phpinfo() ?>");
    sc.EAFsendButton = QStringLiteral("Email \"a\" Friend");
    // Closes the textarea the form shows this text in, so a raw copy would turn the rest into live
    // markup.
    sc.EAFpersonalMsg = QStringLiteral("Add a message:</textarea><script>x</script>");
    sc.EAFrecName = QStringLiteral("Name of recipient:");
    sc.EAFrecEmail = QStringLiteral("*E-mail of recipient:");
    sc.EAFyourName = QStringLiteral("Your name:");
    sc.EAFyourEmail = QStringLiteral("Your e-mail address:");
    prefs.JSProtect = true;
    // Lands in a JavaScript string inside a script element. The quotes would end the string, and
    // the closing script tag would end the element even within a string, because the HTML parser
    // looks for that tag without regard to JavaScript quoting.
    prefs.JSRightClickMsg = QStringLiteral("No \"copying\" </script> please");
    // Run as PHP, this title would read "Store 42"; the tests expect the expression itself.
    prefs.titlefield = QStringLiteral("Store <?= 6*7 ?>");
}

} // namespace

// Gives each test a finished page frame, a folder for the pages and a PHP server that is not yet
// running. SetUp() leaves the server alone because the tests first choose their settings and write
// the pages. Tests that need PHP check m_php before they go on.
class EmailAFriendTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        prefs.BasicBox = true;
        PageFrame frame;
        // One frame object passes through all these steps: loadCustom() gets it first, the twelve
        // codes are set to "0" before htmlformat() works on it, the head is added, and setFrame()
        // hands the result to the run. Moving a step means that the later ones see a different
        // frame or different codes.
        testRun().loadCustom(frame);
        for (QString* code : { &prefs.FFr, &prefs.Fa, &prefs.FFt, &prefs.Fs, &prefs.Hfr, &prefs.Ha, &prefs.Hft,
                 &prefs.Hs, &prefs.Rfr, &prefs.Ra, &prefs.rft, &prefs.Rs })
            *code = QStringLiteral("0");
        testRun().htmlformat(frame);
        frame.headHTML = testRun().CreateHead();
        testRun().setFrame(frame);
        // Set after CreateHead(), yet the tests find this title in the pages, so it has to come
        // from prefs as they stand when the pages are written. That is also what lets
        // hostileSettings() change the title after SetUp().
        prefs.titlefield = QStringLiteral("My Store");
        prefs.BGColor = QStringLiteral("FFFFFF");
        prefs.TextPrefColor = QStringLiteral("000000");
        SiteRun::PriceList prices;
        // A marker that is easy to find: the form page must carry the cart's script and the sent
        // page must not, and the first test looks for this comment in both.
        prices.JStext = QStringLiteral("  <script>/*cart*/</script>\r");
        testRun().setPrices(prices);
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("pages")));
        // Empty when no php is on the search path. The tests that only read the pages as text run
        // without it.
        m_php = QStandardPaths::findExecutable(QStringLiteral("php"));
    }

    // Lints a generated file; the linter's complaints, or "" when it passed without a word.
    QString lint(const QString& relative)
    {
        // Starts at -1 so that a code never filled in cannot pass for success. PHP's exit code
        // alone is not enough: a deprecation notice leaves it at 0 but prints more text. So the
        // joined output must also begin with PHP's own success sentence and hold at most one line
        // feed; anything else is returned whole, which puts the complaint into the failed
        // expectation.
        int code = -1;
        QByteArray errors;
        const QByteArray said = runProgram(m_php,
            { QStringLiteral("-d"), QStringLiteral("error_reporting=E_ALL"), QStringLiteral("-l"), out(relative) }, {},
            &code, &errors);
        const QString all = QString::fromUtf8(said + errors);
        if (code != 0 || !all.startsWith(QStringLiteral("No syntax errors detected"))
            || all.count(QLatin1Char('\n')) > 1)
            return all;
        return QString();
    }

    // Serves the output folder with PHP's built-in server; mail is kept, one file per message.
    bool startServer() { return m_server.start(m_dir.path()); }

    QString base() const { return m_server.base(); }

    QStringList serverComplaints() { return m_server.complaints(); }

    // One request; the reply's body. A post comes from the store's own page, as a browser's does, unless origin
    // names another ("" for none).
    // A post of SentMe.php's form sent by hand, naming `host` in its Host and Origin headers as no browser would; the
    // whole reply, headers included.
    QByteArray postNamingHost(const QList<std::pair<QString, QString>>& post, const QByteArray& host)
    {
        // QUrlQuery takes its values as already encoded and would leave a plus sign as it is,
        // which PHP reads as a blank. Encoding first keeps each character: "Look & see" goes out
        // as Look%20%26%20see, and the plus of "tel:+1555" as %2B.
        QUrlQuery form;
        for (const auto& [name, value] : post)
            form.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        const QByteArray body = form.toString(QUrl::FullyEncoded).toUtf8();
        QTcpSocket socket;
        // The connection goes to this machine whatever `host` says; the name appears in the
        // headers only. An empty result means that no connection was made or no reply came, so
        // callers check for it before they read anything into the mail count.
        socket.connectToHost(QHostAddress::LocalHost, m_server.port());
        if (!socket.waitForConnected(5000))
            return QByteArray();
        // Content-Length counts the bytes of the encoded body, which is plain ASCII by now.
        // "Connection: close" matters to the loop below, which reads until the server hangs up.
        socket.write("POST /pages/SentMe.php HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host
            + "\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray reply;
        // Ends when the server closes the connection, or after five seconds without new data.
        // Without the close asked for above, each call would sit out the full five seconds.
        while (socket.waitForReadyRead(5000))
            reply += socket.readAll();
        return reply;
    }

    // An `origin` left out becomes the server's own address, an empty one leaves the header off,
    // and any other goes out as given. A GET carries no Origin header at all. The status is not
    // looked at: an error page comes back as its text and a failed connection as an empty string,
    // so callers test the content.
    QString request(const QString& path, const QList<std::pair<QString, QString>>& post, bool usePost = true,
        const QByteArray& referer = {}, std::optional<QByteArray> origin = std::nullopt)
    {
        QNetworkAccessManager manager;
        QNetworkRequest req(QUrl(base() + path));
        if (!referer.isEmpty())
            req.setRawHeader("Referer", referer);
        const QByteArray from = origin.value_or(base().toUtf8());
        if (usePost && !from.isEmpty())
            req.setRawHeader("Origin", from);
        QUrlQuery form;
        for (const auto& [name, value] : post)
            form.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        QNetworkReply* reply;
        if (usePost) {
            req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
            reply = manager.post(req, form.toString(QUrl::FullyEncoded).toUtf8());
        } else {
            reply = manager.get(req);
        }
        // Turns the asynchronous reply into a blocking call. Connecting after the request was sent
        // is early enough, since finished() is delivered through the event loop, which does not
        // run before exec().
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QString body = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        return body;
    }

    QStringList mails() const
    {
        // The tests look for the blank line after the headers as "\n\n" and split the headers at
        // "\n". With CR LF left in, the first search could miss and the header lines would keep a
        // "\r" that breaks the exact comparisons.
        QStringList texts = m_server.mails();
        for (QString& text : texts) // PHP ends its own lines with CR LF, ours are LF
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return texts;
    }

    void clearMails() const
    {
        // Deletes only the stored messages. SentMe.php's own count of what an address has sent is
        // not touched, which the last loop of StrangersCannotUseTheMailScript relies on.
        QDir dir(m_server.mailDir());
        for (const QString& name : dir.entryList({ QStringLiteral("mail.*") }, QDir::Files))
            dir.remove(name);
    }

    QString m_php;
    PhpServer m_server;
};

TEST_F(EmailAFriendTest, PagesAreFramedLikeEveryPageOneFolderDown)
{
    prefs.JSProtect = true;
    prefs.JSRightClickMsg = QStringLiteral("No copying");
    shoppingcart.EAF = true;
    // An old page is put in place first, so the check for the DOCTYPE at the start shows that the
    // file was replaced and not added to or left alone.
    ASSERT_TRUE(writeFile(out(QStringLiteral("pages/EmailMe.php")), "stale"));
    testRun().EmailAFriendpage();
    EXPECT_TRUE(testNotifier().messages.isEmpty());

    const QString form = read(QStringLiteral("pages/EmailMe.php"));
    const QString sent = read(QStringLiteral("pages/SentMe.php"));
    EXPECT_TRUE(form.startsWith(QStringLiteral("<!DOCTYPE HTML")));
    // Both pages lie in pages/, so the style sheet and the includes need "../" in front. The body
    // tag is compared up to its closing bracket and line end, so an attribute too many fails here
    // as well.
    for (const QString& page : { form, sent }) {
        EXPECT_TRUE(page.contains(QStringLiteral("<title>My Store</title><META HTTP-EQUIV=\"content-type\"")));
        EXPECT_TRUE(page.contains(QStringLiteral("href=\"../KVRDefault.css\"")));
        EXPECT_TRUE(page.contains(QStringLiteral("SRC=\"../includes/above.js\"")));
        EXPECT_TRUE(page.contains(QStringLiteral("SRC=\"../includes/below.js\"")));
        EXPECT_TRUE(page.contains(QStringLiteral("<body class=\"BodyHtml\" bgcolor=\"#FFFFFF\" text=\"#000000\">\r")));
        EXPECT_FALSE(page.contains(QStringLiteral("onload")));
    }
    // The script against copying and the cart's script belong to the form page alone; the sent
    // page is checked to have neither.
    EXPECT_TRUE(form.contains(QStringLiteral("am = \"No copying\";")));
    EXPECT_TRUE(form.contains(QStringLiteral("<script>/*cart*/</script>")));
    EXPECT_FALSE(sent.contains(QStringLiteral("am = \"")));
    EXPECT_FALSE(sent.contains(QStringLiteral("/*cart*/")));
    EXPECT_TRUE(form.contains(QStringLiteral("<form action=\"SentMe.php\" method=\"POST\">")));
    // the body tag without onload is left for the cart pages that follow
    EXPECT_EQ(
        testRun().pageTags.bodyTag, QStringLiteral("<body class=\"BodyHtml\" bgcolor=\"#FFFFFF\" text=\"#000000\">\r"));

    // This folder was never made, so the pages cannot be written. The list was empty before, and
    // comparing it whole shows that the failure is reported once, not once for each of the two
    // pages.
    prefs.outputFolder = out(QStringLiteral("nowhere"));
    testRun().EmailAFriendpage();
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("error in EmailAFriendPage") });
}

// A run with values of its own (a build's, the cart pages') frames the pages with the body tag it made, as a run
// without does: the tag is the frame's, not kept apart with the values.
TEST_F(EmailAFriendTest, ARunWithValuesFramesItsPagesWithTheBodyTagItMade)
{
    const QString tag = QStringLiteral("<body class=\"BodyHtml\" bgcolor=\"#ABCDEF\" text=\"#000000\">\r");
    prefs.BGColor = QStringLiteral("ABCDEF");
    for (const bool withValues : { false, true }) {
        SCOPED_TRACE(withValues ? "with values" : "without values");
        // Built only for the second pass and destroyed at the end of it, so the pass without
        // values runs first and sees nothing of them.
        std::optional<TestRunValues> values;
        if (withValues)
            values.emplace(BuildContext::ofProject(liveProject()));
        // A tag that no run would make. If the pages were framed with a leftover instead of a
        // fresh tag, the word "earlier" would show up in them and the colour ABCDEF would be
        // missing.
        testRun().pageTags.bodyTag = QStringLiteral("<body earlier>");
        testRun().EmailAFriendpage();
        EXPECT_TRUE(testNotifier().messages.isEmpty());
        EXPECT_EQ(testRun().pageTags.bodyTag, tag);
        for (const char* page : { "pages/EmailMe.php", "pages/SentMe.php" }) {
            const QString text = read(QLatin1String(page));
            EXPECT_TRUE(text.contains(tag)) << page;
            EXPECT_FALSE(text.contains(QStringLiteral("earlier"))) << page;
        }
    }
}

TEST_F(EmailAFriendTest, BackgroundImageIsAddressedFromThePagesFolder)
{
    // The picture comes from a folder outside the output, so none of its path may reach the pages:
    // only the file name bg.gif is left. The two pages address it with "../", while the tag kept
    // in pageTags stays without, because it serves the pages at the top of the output folder.
    QTemporaryDir source;
    ASSERT_TRUE(writeFile(source.filePath(QStringLiteral("bg.gif")), "GIF"));
    prefs.BGIMagePath = source.filePath(QStringLiteral("bg.gif"));
    testRun().EmailAFriendpage();
    EXPECT_TRUE(read(QStringLiteral("pages/EmailMe.php")).contains(QStringLiteral(" background=\"../bg.gif\"")));
    EXPECT_TRUE(read(QStringLiteral("pages/SentMe.php")).contains(QStringLiteral(" background=\"../bg.gif\"")));
    EXPECT_TRUE(testRun().pageTags.bodyTag.contains(QStringLiteral(" background=\"bg.gif\"")));
}

TEST_F(EmailAFriendTest, GeneratedPhpPassesTheLinter)
{
    KX_REQUIRE_PEER(!m_php.isEmpty(), "php");
    // The order counts: the hostile pass comes last, so the pages read after the loop are the ones
    // written with those settings.
    for (bool hostile : { false, true }) {
        SCOPED_TRACE(hostile ? "hostile settings" : "plain settings");
        if (hostile)
            hostileSettings();
        testRun().EmailAFriendpage();
        EXPECT_EQ(lint(QStringLiteral("pages/EmailMe.php")), QString());
        EXPECT_EQ(lint(QStringLiteral("pages/SentMe.php")), QString());
    }
    // no setting text opens PHP code in the pages
    const QString form = read(QStringLiteral("pages/EmailMe.php"));
    // These two look for the short echo tags of the button caption and the title. Either one left
    // whole in the file would run as PHP when the page is served.
    EXPECT_FALSE(form.contains(QStringLiteral("<?= phpinfo")));
    EXPECT_FALSE(form.contains(QStringLiteral("<?= 6*7")));
    // The opening "<?" of the setting is itself printed by a small echo, and the rest follows as
    // plain text. The source thus looks broken up, but what PHP sends out is the setting as the
    // merchant typed it.
    EXPECT_TRUE(read(QStringLiteral("pages/SentMe.php"))
                    .contains(QStringLiteral("{$y} <?php echo '<?'; ?>php echo 1; ?><BR>")));
    // Three places, three ways of escaping: an attribute needs its quotes as entities, a
    // JavaScript string needs backslashes and \x3C for the angle bracket so that no closing script
    // tag appears in the source, and a textarea needs its brackets as entities.
    EXPECT_TRUE(form.contains(QStringLiteral("value=\"Email &quot;a&quot; Friend\"")));
    EXPECT_TRUE(form.contains(QStringLiteral("am = \"No \\\"copying\\\" \\x3C/script\\x3E please\";")));
    EXPECT_TRUE(form.contains(QStringLiteral("wrap=\"virtual\">Add a message:&lt;/textarea&gt;&lt;script&gt;")));
}

TEST_F(EmailAFriendTest, FormPageEscapesWhatTheRequestBrings)
{
    KX_REQUIRE_PEER(!m_php.isEmpty(), "php");
    shoppingcart.EAF = true;
    testRun().EmailAFriendpage();
    KX_REQUIRE_PEER(startServer(), "php -S");

    // Decoded, the query holds a picture named a"b.jpg and a bold text with an ampersand, and the
    // Referer ends in a quote and a script tag. Each would break out of the attribute or cell it
    // is shown in if the page echoed it raw.
    const QString page = request(QStringLiteral("/pages/EmailMe.php?img=a%22b.jpg&desc=%3Cb%3EBold%3C/b%3E%20%26%20co"),
        {}, false, "http://x/pages/p001.html?\"><script>");
    EXPECT_TRUE(page.contains(QStringLiteral("<td align=\"center\">&lt;b&gt;Bold&lt;/b&gt; &amp; co</td>")));
    EXPECT_TRUE(page.contains(QStringLiteral("src=\"../images/a&quot;b.jpg\"")));
    EXPECT_TRUE(page.contains(QStringLiteral(
        "<input type=\"hidden\" name=\"itemName\" value=\"http://x/pages/p001.html?&quot;&gt;&lt;script&gt;\">")));
    // With a Referer the server fills in the product page itself, so the script that asks the
    // browser for it is left out; the request without one, further down, expects an empty field
    // and that script.
    EXPECT_FALSE(page.contains(QStringLiteral("document.referrer")));
    EXPECT_FALSE(page.contains(QStringLiteral("Warning")));
    EXPECT_FALSE(page.contains(QStringLiteral("Deprecated")));

    // no referrer, no query, an array where a text belongs
    const QString bare = request(QStringLiteral("/pages/EmailMe.php?desc[]=x"), {}, false);
    // PHP turns desc[]=x into an array, and its text functions answer an array with a warning or a
    // fatal error, depending on the version. Hence the checks for both words below, on a page that
    // must still come out complete.
    EXPECT_TRUE(bare.contains(QStringLiteral("<input type=\"hidden\" name=\"itemName\" value=\"\">")));
    EXPECT_TRUE(bare.contains(QStringLiteral("document.referrer")));
    // no picture named, none shown
    EXPECT_FALSE(bare.contains(QStringLiteral("<img")));
    EXPECT_FALSE(bare.contains(QStringLiteral("Fatal")));
    EXPECT_FALSE(bare.contains(QStringLiteral("Warning")));
    EXPECT_EQ(serverComplaints(), QStringList());
}

TEST_F(EmailAFriendTest, SendsOneMailOnlyForAValidRecipient)
{
    KX_REQUIRE_PEER(!m_php.isEmpty(), "php");
    shoppingcart.EAF = true;
    shoppingcart.EAFfromEmail = QStringLiteral("shop@example.com");
    shoppingcart.EAFsubjectEmail = QStringLiteral("Product recommendation");
    shoppingcart.EAFmsgB = QStringLiteral(" is sending you this email to recommend the below product.");
    testRun().EmailAFriendpage();
    // The product page is really there, so that the link in the valid mail names an existing file
    // of the store.
    ASSERT_TRUE(writeFile(out(QStringLiteral("pages/p001.html")), "<html>product</html>"));
    KX_REQUIRE_PEER(startServer(), "php -S");

    const QString productPage = base() + QStringLiteral("/pages/p001.html");
    using Fields = QList<std::pair<QString, QString>>;
    // Varies four fields and holds the others at good values. Most rows below differ from the
    // valid one in a single field, so a count of 0 can be put down to that field.
    const auto fields = [&](const QString& remail, const QString& sname, const QString& msg, const QString& item) {
        return Fields { { QStringLiteral("rname"), QStringLiteral("Ann") }, { QStringLiteral("remail"), remail },
            { QStringLiteral("sname"), sname }, { QStringLiteral("semail"), QStringLiteral("t@x.org") },
            { QStringLiteral("optmsg"), msg }, { QStringLiteral("itemName"), item } };
    };

    struct Case {
        const char* name;
        Fields post;
        bool usePost;
        int mails;
    };
    // The limits are tested from both sides. Forty letters é are 80 bytes in UTF-8 and still pass,
    // while 41 letters x do not, so the name is measured in characters. A message of 1001 is
    // refused here, and one of 1000 passes in StrangersCannotUseTheMailScript. The row with the
    // extra field "pad" has only good fields otherwise and is refused for its size as a whole.
    const Case cases[] = {
        { "valid", fields("friend@example.com", "<b>Tom</b>", "Look at this", productPage), true, 1 },
        { "line break and a second header in the address",
            fields("friend@example.com\r\nBcc: victim@example.com", "Tom", "hi", productPage), true, 0 },
        { "line feed in the address", fields("friend@example.com\nvictim@example.com", "Tom", "hi", productPage), true,
            0 },
        { "two addresses", fields("a@example.com, b@example.com", "Tom", "hi", productPage), true, 0 },
        { "empty address", fields("", "Tom", "hi", productPage), true, 0 },
        { "not an address", fields("friend", "Tom", "hi", productPage), true, 0 },
        { "a web address in the message", fields("friend@example.com", "Tom", "see https://spam.example", productPage),
            true, 0 },
        { "a web address as the name", fields("friend@example.com", "www.spam.example", "hi", productPage), true, 0 },
        { "a name of forty letters beyond ASCII",
            fields("friend@example.com", QString(40, QChar(0xE9)), "hi", productPage), true, 1 },
        { "a name longer than the form allows",
            fields("friend@example.com", QString(41, QLatin1Char('x')), "hi", productPage), true, 0 },
        { "an overlong message", fields("friend@example.com", "Tom", QString(1001, QLatin1Char('x')), productPage),
            true, 0 },
        { "a message of 100 KB", fields("friend@example.com", "Tom", QString(102400, QLatin1Char('x')), productPage),
            true, 0 },
        { "a body of 100 KB",
            fields("friend@example.com", "Tom", "hi", productPage)
                << std::pair { QStringLiteral("pad"), QString(102400, QLatin1Char('x')) },
            true, 0 },
        { "a GET request", {}, false, 0 },
    };
    // A refused post gets the same confirmation as an accepted one, so only the mail folder tells
    // the rows apart. It is emptied for each row, or a mail from an earlier row would be counted
    // again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearMails();
        const QString page = request(QStringLiteral("/pages/SentMe.php"), c.post, c.usePost);
        EXPECT_EQ(mails().size(), c.mails);
        EXPECT_TRUE(page.contains(QStringLiteral("<p align=\"center\"><br><br>"))); // the confirmation, always
        EXPECT_FALSE(page.contains(QStringLiteral("Warning")));
        EXPECT_FALSE(page.contains(QStringLiteral("Deprecated")));
        EXPECT_FALSE(page.contains(QStringLiteral("Notice")));
    }

    // A post sent in chunks does not say its length: however valid its fields, it sends nothing.
    {
        clearMails();
        const QByteArray form = "remail=friend%40example.com&sname=Tom&optmsg=hi";
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_server.port());
        ASSERT_TRUE(socket.waitForConnected(5000));
        // Each chunk is led by its size in hexadecimal: the form is 47 bytes long, so "2f" goes
        // out before it, and a chunk of size 0 ends the body. The form is encoded by hand here,
        // with %40 for the at sign.
        socket.write("POST /pages/SentMe.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n"
            + QByteArray::number(form.size(), 16) + "\r\n" + form + "\r\n0\r\n\r\n");
        QByteArray reply;
        while (socket.waitForReadyRead(5000))
            reply += socket.readAll();
        EXPECT_TRUE(reply.contains("<p align=\"center\"><br><br>Tom ")); // the fields did arrive
        EXPECT_EQ(mails().size(), 0);
    }

    // The valid mail: one recipient, clean headers, escaped texts, the product link.
    clearMails();
    const QString page = request(
        QStringLiteral("/pages/SentMe.php"), fields("friend@example.com", "<b>Tom</b>", "Look & see", productPage));
    ASSERT_EQ(mails().size(), 1);
    const QString mail = mails().first();
    // The first blank line ends the headers. The size of the left part is asserted because a
    // missing blank line gives -1, and everything below would then look at the wrong text.
    const qsizetype split = mail.indexOf(QStringLiteral("\n\n"));
    ASSERT_GT(split, 0);
    const QStringList headers = mail.left(split).split(QLatin1Char('\n'));
    EXPECT_TRUE(headers.contains(QStringLiteral("To: friend@example.com")));
    EXPECT_TRUE(headers.contains(QStringLiteral("Subject: Product recommendation")));
    EXPECT_TRUE(headers.contains(QStringLiteral("From:shop@example.com")));
    EXPECT_TRUE(headers.contains(QStringLiteral("Reply-to: shop@example.com")));
    // A line without a colon would be a piece of some value that had slipped onto a line of its
    // own.
    for (const QString& h : headers)
        EXPECT_TRUE(h.contains(QLatin1Char(':'))) << h.toStdString();
    // The boundary is 32 hexadecimal digits between two pairs of equals signs. It differs from
    // mail to mail, so it is read from the mail and then looked for in the body: after "--" where
    // the first part begins, and between two "--" at the very end.
    static const QRegularExpression boundary(QStringLiteral("boundary=\"(==[0-9a-f]{32}==)\""));
    const QRegularExpressionMatch b = boundary.match(mail);
    ASSERT_TRUE(b.hasMatch());
    const QString body = mail.mid(split + 2);
    EXPECT_TRUE(body.startsWith(QStringLiteral("This is a multi-part message in MIME format.\n--") + b.captured(1)));
    EXPECT_TRUE(body.contains(QStringLiteral("&lt;b&gt;Tom&lt;/b&gt; is sending you this email to recommend the below "
                                             "product.<BR>\nLook &amp; see<BR>\n")));
    // (the build knows no address of the store: the link is the page's name, beside SentMe.php)
    EXPECT_TRUE(body.contains(QStringLiteral("<a href=\"p001.html\">p001.html</a>")));
    EXPECT_TRUE(body.trimmed().endsWith(QStringLiteral("--") + b.captured(1) + QStringLiteral("--")));
    // Two blanks here and one in the mail: the setting begins with a blank, and the page has
    // another one after the name.
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;b&gt;Tom&lt;/b&gt;  is sending you")));
    EXPECT_EQ(serverComplaints(), QStringList());
    EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"p001.html\">p001.html</a>")));

    // A link to another site, or to no page of the store, is not carried.
    for (const QString& item : { QStringLiteral("javascript:alert(1)"),
             QStringLiteral("http://127.0.0.1@evil.example/"), base() + QStringLiteral("/elsewhere/p.html"),
             base() + QStringLiteral("/pages/SentMe.php"), base() + QStringLiteral("/pages/../index.html") }) {
        // In turn: a script address, one whose real host follows the at sign, a page outside
        // pages/, the mail script itself, and a path that climbs out of the folder. The mail goes
        // out in every case, only with an empty link, so it is the link and not the post that is
        // turned down.
        SCOPED_TRACE(item.toStdString());
        clearMails();
        const QString reply
            = request(QStringLiteral("/pages/SentMe.php"), fields("friend@example.com", "Tom", "hi", item));
        ASSERT_EQ(mails().size(), 1);
        EXPECT_TRUE(mails().first().contains(QStringLiteral("<a href=\"\"></a>")));
        EXPECT_TRUE(reply.contains(QStringLiteral("<a href=\"\"></a>")));
    }
}

TEST_F(EmailAFriendTest, HostileSettingsCannotAddHeaders)
{
    KX_REQUIRE_PEER(!m_php.isEmpty(), "php");
    hostileSettings();
    testRun().EmailAFriendpage();
    KX_REQUIRE_PEER(startServer(), "php -S");
    const QString page = request(QStringLiteral("/pages/SentMe.php"),
        { { QStringLiteral("remail"), QStringLiteral("friend@example.com") },
            { QStringLiteral("sname"), QStringLiteral("Tom") }, { QStringLiteral("optmsg"), QStringLiteral("hi") },
            { QStringLiteral("itemName"), QString() } });
    EXPECT_FALSE(page.contains(QStringLiteral("Warning")));
    ASSERT_EQ(mails().size(), 1);
    const QString mail = mails().first();
    const QStringList headers = mail.left(mail.indexOf(QStringLiteral("\n\n"))).split(QLatin1Char('\n'));
    // Looks at the start of each line, because the words "Bcc: victim" may well stand inside the
    // From and Subject values, as the next checks expect. The store's own bcc line begins
    // differently and passes.
    for (const QString& h : headers) {
        EXPECT_FALSE(h.startsWith(QStringLiteral("Bcc: victim"), Qt::CaseInsensitive)) << h.toStdString();
    }
    EXPECT_TRUE(headers.contains(QStringLiteral("From:shop@example.com Bcc: victim@example.com")));
    EXPECT_TRUE(headers.contains(QStringLiteral("bcc:'; system('id'); $x = '\\")));
    EXPECT_TRUE(headers.contains(QStringLiteral("Subject: Look {$_SERVER} ${x} Bcc: victim@example.com")));
    // the settings reach the mail as written, nothing of them ran as PHP
    EXPECT_TRUE(mail.contains(QStringLiteral("Tom is sending you this \"email\" ' \\ $x {$y} <?php echo 1; ?><BR>")));
    // (the title's "<?" reaches the browser as the merchant typed it, written by PHP)
    EXPECT_TRUE(page.contains(QStringLiteral("<title>Store <?= 6*7 ?></title>")));
    EXPECT_EQ(serverComplaints(), QStringList());
}

// What a stranger can post to SentMe.php: the mail's link is always one of the store's own product pages under the
// server's own name, posts come only from the store's pages, no field can stop the script, address-like text is
// refused, and one address can send only so often.
// Under a server whose name follows the request's Host header (the default of common servers), a post naming another
// host in Host and Origin alike passes for one of the store's own pages; the mail's link still names the store's
// address as the build knows it (the folder of the full checkout address), or the page alone where it knows none.
TEST_F(EmailAFriendTest, TheLinkNamesTheStoresAddressWhateverTheHostHeaderSays)
{
    KX_REQUIRE_PEER(!m_php.isEmpty(), "php");
    shoppingcart.EAF = true;
    shoppingcart.EAFfromEmail = QStringLiteral("shop@example.com");
    shoppingcart.finalURL = QStringLiteral("https://shop.example/store/checkout1.html");
    ASSERT_TRUE(writeFile(out(QStringLiteral("pages/p001.html")), "<html>product</html>"));
    const QString follow = m_dir.filePath(QStringLiteral("host-is-name.php"));
    // Runs before every script and sets the server's name and port from the Host header. The added
    // ":80" supplies a default: "evil.example" splits into that name and 80, while
    // "evil.example:8080" gives 8080, since only the second piece is taken.
    ASSERT_TRUE(writeFile(follow,
        "<?php $_SERVER['SERVER_NAME'] = explode(':', $_SERVER['HTTP_HOST'])[0]; "
        "$_SERVER['SERVER_PORT'] = explode(':', $_SERVER['HTTP_HOST'] . ':80')[1];"));
    const struct {
        const char* name;
        bool finalCheckout;
        QString link;
    } builds[] = {
        { "no address known", false, QStringLiteral("p001.html") },
        { "the full checkout address", true, QStringLiteral("https://shop.example/store/pages/p001.html") },
    };
    for (const auto& b : builds) {
        SCOPED_TRACE(b.name);
        // finalURL is set in both passes, and this switch alone decides whether it counts. The
        // pages have to be written again after each change, because the address is known to the
        // build and not to the server.
        shoppingcart.finalCheckout = b.finalCheckout;
        testRun().EmailAFriendpage();
        KX_REQUIRE_PEER(
            m_server.start(m_dir.path(), { QString(), { QStringLiteral("auto_prepend_file=") + follow }, {} }),
            "php -S");
        clearMails();
        const QList<std::pair<QString, QString>> fields { { QStringLiteral("rname"), QStringLiteral("Ann") },
            { QStringLiteral("remail"), QStringLiteral("friend@example.com") },
            { QStringLiteral("sname"), QStringLiteral("Tom") }, { QStringLiteral("optmsg"), QStringLiteral("hi") },
            { QStringLiteral("itemName"), QStringLiteral("http://evil.example/pages/p001.html") } };
        ASSERT_FALSE(postNamingHost(fields, "evil.example").isEmpty());
        // The same forged post sends nothing in StrangersCannotUseTheMailScript, where the server
        // keeps its own name. Here name and Origin agree, so the mail goes out, and the link can
        // be checked.
        ASSERT_EQ(mails().size(), 1) << "the server takes the post for one of its own pages";
        // arg() replaces both places of %1, so address and text of the link must be the same.
        EXPECT_TRUE(mails().first().contains(QStringLiteral("<a href=\"%1\">%1</a>").arg(b.link)))
            << mails().first().toStdString();
        EXPECT_FALSE(mails().first().contains(QStringLiteral("evil.example")));
    }
    EXPECT_EQ(serverComplaints(), QStringList());
}

TEST_F(EmailAFriendTest, StrangersCannotUseTheMailScript)
{
    KX_REQUIRE_PEER(!m_php.isEmpty(), "php");
    shoppingcart.EAF = true;
    shoppingcart.EAFfromEmail = QStringLiteral("shop@example.com");
    shoppingcart.EAFsubjectEmail = QStringLiteral("Product recommendation");
    // " recommends " and a hundred times 13 characters make 1312, more than the 998 a line of mail
    // may have. The script has to break this text itself, and the line lengths checked further
    // down would show it if it did not.
    shoppingcart.EAFmsgB = QStringLiteral(" recommends ") + QStringLiteral("this product ").repeated(100);
    testRun().EmailAFriendpage();
    ASSERT_TRUE(writeFile(out(QStringLiteral("pages/p001.html")), "<html>product</html>"));
    KX_REQUIRE_PEER(startServer(), "php -S");
    const QString ownPage = base() + QStringLiteral("/pages/p001.html");
    using Fields = QList<std::pair<QString, QString>>;
    const auto fields = [&](const QString& sname, const QString& msg, const QString& item) {
        return Fields { { QStringLiteral("rname"), QStringLiteral("Ann") },
            { QStringLiteral("remail"), QStringLiteral("friend@example.com") }, { QStringLiteral("sname"), sname },
            { QStringLiteral("semail"), QStringLiteral("t@x.org") }, { QStringLiteral("optmsg"), msg },
            { QStringLiteral("itemName"), item } };
    };

    // A forged Host header: the link still names the store's own page under the server's own name.
    {
        // Two posts with the same foreign link. The first also forges Host and Origin and is
        // refused; the second comes from the store's own address and is sent, but its link is cut
        // down to the store's own page of that name.
        clearMails();
        const QByteArray reply = postNamingHost(
            fields(QStringLiteral("Tom"), QStringLiteral("hi"), QStringLiteral("http://evil.example/pages/p001.html")),
            "evil.example");
        ASSERT_FALSE(reply.isEmpty());
        // (PHP's test server repeats the Host header among its reply headers; the page is what counts)
        const QByteArray replyPage = reply.mid(reply.indexOf("\r\n\r\n"));
        EXPECT_FALSE(replyPage.contains("evil.example")) << replyPage.toStdString();
        EXPECT_EQ(mails().size(), 0) << "a post whose origin is another site sends nothing";
        clearMails();
        request(QStringLiteral("/pages/SentMe.php"),
            fields(QStringLiteral("Tom"), QStringLiteral("hi"), QStringLiteral("http://evil.example/pages/p001.html")));
        ASSERT_EQ(mails().size(), 1);
        EXPECT_TRUE(mails().first().contains(QStringLiteral("<a href=\"p001.html\">p001.html</a>")));
        EXPECT_FALSE(mails().first().contains(QStringLiteral("evil.example")));
    }

    // `origin` has three states, as in request(): left out for the store's own address, empty for
    // no header, or a foreign one. `referer` decides only in the rows where the Origin header is
    // missing.
    struct Case {
        const char* name;
        Fields post;
        std::optional<QByteArray> origin;
        QByteArray referer;
        int mails;
    };
    const QByteArray ownOrigin = base().toUtf8();
    // The refused texts reach an address by detours: letters and signs that Unicode treats as
    // variants of plain ones, invisible characters inside a domain, other scripts. The accepted
    // rows mark the other side: "3.50", a full stop before a blank, and ideographs around the full
    // stops of their own script must pass, though ideographs around an ASCII full stop are
    // refused. An accepted row added here uses up part of the hourly allowance that the end of
    // this test depends on.
    const Case cases[] = {
        { "plain text", fields("Tom", "Hi. It costs 3.50, see you at 5.", ownPage), std::nullopt, {}, 1 },
        { "a post from another site", fields("Tom", "hi", ownPage), QByteArray("http://evil.example"), {}, 0 },
        { "a post from another port", fields("Tom", "hi", ownPage), QByteArray("http://127.0.0.1:1"), {}, 0 },
        { "a post without origin or referer", fields("Tom", "hi", ownPage), QByteArray(), {}, 0 },
        { "a post with the store's page as referer only", fields("Tom", "hi", ownPage), QByteArray(), ownPage.toUtf8(),
            1 },
        { "a post with another site as referer only", fields("Tom", "hi", ownPage), QByteArray(),
            QByteArray("http://evil.example/x.html"), 0 },
        { "a NUL byte in the name", fields(QStringLiteral("To") + QChar(0) + QStringLiteral("m"), "hi", ownPage),
            std::nullopt, {}, 0 },
        { "a NUL byte in the message", fields("Tom", QStringLiteral("h") + QChar(0) + QStringLiteral("i"), ownPage),
            std::nullopt, {}, 0 },
        { "a NUL byte in the link", fields("Tom", "hi", ownPage + QChar(0)), std::nullopt, {}, 0 },
        { "an escape character in the name", fields(QStringLiteral("Tom\x1b[2J"), "hi", ownPage), std::nullopt, {}, 0 },
        { "a bare domain", fields("Tom", "buy at cheap-pills.example now", ownPage), std::nullopt, {}, 0 },
        { "a domain as the name", fields("bit.ly", "hi", ownPage), std::nullopt, {}, 0 },
        { "an address without scheme", fields("Tom", "go to //evil.example/x", ownPage), std::nullopt, {}, 0 },
        { "full-width letters",
            fields("Tom", QStringLiteral("\uFF57\uFF57\uFF57\uFF0E\uFF45\uFF56\uFF49\uFF4C\uFF0E\uFF43\uFF4F\uFF4D"),
                ownPage),
            std::nullopt, {}, 0 },
        { "a mail link", fields("Tom", "write to mailto:spam@evil.example", ownPage), std::nullopt, {}, 0 },
        { "a mail address", fields("Tom", "write to spam@evil.example", ownPage), std::nullopt, {}, 0 },
        { "a telephone link", fields("Tom", "call tel:+15551234567", ownPage), std::nullopt, {}, 0 },
        { "an IP address", fields("Tom", "see 203.0.113.7/x", ownPage), std::nullopt, {}, 0 },
        { "a long message", fields("Tom", QString(1000, QLatin1Char('x')), ownPage), std::nullopt, {}, 1 },
        { "a domain in another script",
            fields("Tom", QStringLiteral("see \u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444"), ownPage),
            std::nullopt, {}, 0 },
        { "a domain of ideographs", fields(QStringLiteral("\u4f8b\u5b50.\u4e2d\u56fd"), "hi", ownPage), std::nullopt,
            {}, 0 },
        { "a soft hyphen before the full stop", fields("Tom", QStringLiteral("see evil\u00ad.example"), ownPage),
            std::nullopt, {}, 0 },
        { "a zero-width space in the domain", fields("Tom", QStringLiteral("see evil.ex\u200bample"), ownPage),
            std::nullopt, {}, 0 },
        { "another full stop", fields("Tom", QStringLiteral("see evil\u2024example"), ownPage), std::nullopt, {}, 0 },
        { "circled letters", fields("Tom", QStringLiteral("\u24d4\u24e5\u24d8\u24db.\u24d2\u24de\u24dc"), ownPage),
            std::nullopt, {}, 0 },
        { "a small at sign", fields("Tom", QStringLiteral("spam\ufe6bevil"), ownPage), std::nullopt, {}, 0 },
        { "a chat link", fields("Tom", "call skype:evilshop", ownPage), std::nullopt, {}, 0 },
        { "sentences of scripts written without blanks",
            fields(QStringLiteral("\u7530\u4e2d"),
                QStringLiteral("\u3053\u308c\u306f\u7d20\u6575\u3067\u3059\u3002\u3068\u3066\u3082\u826f\u3044"
                               "\u3002\u5f88\u597d\uff0e\u8c22\u8c22"),
                ownPage),
            std::nullopt, {}, 1 },
        { "names and text in other scripts",
            fields(QStringLiteral("Jos\u00e9 \u00d1\u00fa\u00f1ez"),
                QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442. Gr\u00fc\u00dfe aus K\u00f6ln!"), ownPage),
            std::nullopt, {}, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearMails();
        const QString page = request(QStringLiteral("/pages/SentMe.php"), c.post, true, c.referer, c.origin);
        EXPECT_EQ(mails().size(), c.mails);
        EXPECT_TRUE(page.contains(QStringLiteral("<p align=\"center\"><br><br>"))) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("Fatal")));
        EXPECT_FALSE(page.contains(m_dir.path())) << "the page shows no server path";
        // Mail lines may be at most 998 characters long without their line end. The long setting
        // from the start of the test is in each of these mails, so every accepted row checks the
        // line breaking too.
        for (const QString& mail : mails()) {
            for (const QString& line : mail.split(QLatin1Char('\n')))
                EXPECT_LE(line.size(), 998);
        }
    }
    EXPECT_EQ(serverComplaints(), QStringList());

    // A long note in a script written without blanks reaches the friend whole: its lines are cut between
    // characters, never inside one.
    {
        clearMails();
        // In UTF-8 this is 1 + 300 * 3 + 100 * 4 = 1301 bytes, too long for one line, though well
        // under the 1000 characters allowed. The note starts on a line of its own, so a plain cut
        // after 998 bytes would fall 97 bytes into the four-byte characters, one byte into the
        // 25th.
        QString note = QStringLiteral("a");
        for (int n = 0; n < 300; ++n)
            note += QChar(0x65E5);
        for (int n = 0; n < 100; ++n)
            note += QStringLiteral("\U0001F600");
        request(QStringLiteral("/pages/SentMe.php"), fields("Tom", note, ownPage));
        ASSERT_EQ(mails().size(), 1);
        const QString mail = mails().first();
        // A character cut in two would no longer be valid UTF-8 and would be decoded as U+FFFD.
        // The line feeds are taken out of a copy before the comparison, as the cuts have put some
        // into the note.
        EXPECT_FALSE(mail.contains(QChar(0xFFFD)));
        EXPECT_TRUE(QString(mail).remove(QLatin1Char('\n')).contains(note));
        // Counted in bytes, unlike the check after the table: 998 of the three-byte characters
        // would already be 2994 bytes.
        for (const QString& line : mail.split(QLatin1Char('\n')))
            EXPECT_LE(line.toUtf8().size(), 998);
    }

    // One address sends only so often: after ten mails within the hour, nothing more goes.
    int sent = 0;
    // Seven mails have gone out earlier in this test: one with the foreign link, five from the
    // table and the long note. With ten allowed in the hour, three of these twelve would still go.
    // The check asks only that fewer than twelve do, so it holds for other limits as well.
    for (int n = 0; n < 12; ++n) {
        clearMails();
        request(QStringLiteral("/pages/SentMe.php"), fields("Tom", "hi", ownPage));
        sent += int(mails().size());
    }
    EXPECT_LT(sent, 12);
    EXPECT_EQ(serverComplaints(), QStringList());
}
