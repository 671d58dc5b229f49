/*
 * Builds a shop's order scripts under many settings and checks the text that lands in the output
 * folder or comes back from the generator. The usual path is to fill the shared settings, pick a
 * payment processor with choose(), run a generator, then read back the files and the notifier's
 * messages. Those settings are shared state, so a loop sets its varied values anew in each round,
 * and messages are cleared where an exact count depends on it. PHP scripts are judged by the lint
 * helper and by searching for text, ASP pages by a line scanner defined here. The table statements
 * are checked straight from their functions, with no build.
 */
#include "OrderFixture.h"

#include "orderscripts/OrderTables.h"
#include "sitekit/ScriptFile.h"
#include "support/FileBytes.h"
#include "support/TestRun.h"

// Adds nothing to the fixture; GoogleTest takes the suite name from this class, so these tests run
// and filter under their own name.
class OrderScripts : public OrderTest { };

TEST_F(OrderScripts, EveryVariantPassesTheLinter)
{
    KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
    for (Processor p : { Processor::PhpMail, Processor::PhpPrint, Processor::AuthorizeNet, Processor::TwoCheckout,
             Processor::Echo, Processor::PayflowPro, Processor::PayflowLink }) {
        // The two bits of options drive two groups of settings, so 0 to 3 gives each group off and
        // on in all four pairings. With options 2, for example, ordernum is off and AuthCheckBox
        // is on. Seven processors by four options make 28 builds.
        for (int options = 0; options < 4; ++options) {
            SCOPED_TRACE(std::string(processorName(p)) + " options " + std::to_string(options));
            choose(p);
            shoppingcart.ordernum = options & 1;
            shoppingcart.MYSQL = options & 1;
            shoppingcart.AuthCheckBox = options & 2;
            shoppingcart.ECHOauthCheckBox = options & 2;
            shoppingcart.Authdebug = options & 1;
            shoppingcart.AuthorizeNetCurl = options & 1;
            shoppingcart.check2CheckBox = options & 2;
            shoppingcart.check2Curl = options & 1;
            shoppingcart.PHPSecure = options & 2;
            // The two encryption switches hang on exact values, not on bits, so a round has at
            // most one of them on: BuiltInEncrypt at 3, PGP at 1.
            shoppingcart.BuiltInEncrypt = options == 3;
            shoppingcart.PGP = options == 1;
            shoppingcart.FromClient = options & 1;
            prefs.ClientEmail = options & 2;
            // Header and footer carry characters that mean something inside PHP strings: double
            // quotes and a dollar sign here, an apostrophe and a final backslash in the footer.
            // Pasted in without escaping, they could end a literal early or swallow its closing
            // quote, which the linter would report.
            prefs.ClientEmailHeader = options & 1 ? QStringLiteral("Header \"$x\"") : QString();
            prefs.ClientEmailFooter = options & 2 ? QStringLiteral("Footer '\\") : QString();
            prefs.PHPrefresh = options & 1 ? QStringLiteral("https://shop.example/done.html") : QString();
            prefs.Comments = options & 2;
            // These two are each off in one round only, BI[0] at 2 and BI[15] at 3, so both are
            // never off together.
            prefs.BI[0] = options != 2;
            prefs.BI[15] = options != 3;
            shoppingcart.CartProductID = options & 1;
            shoppingcart.emailasattachment = options & 1;
            ShoppingcartProcessing::CreatePHPemail(testRun());
            // An empty result means no complaint. On failure the comparison prints the linter's
            // text beside the trace of processor and options.
            EXPECT_EQ(lint(QStringLiteral("process.php")), QString());
            EXPECT_EQ(lint(QStringLiteral("orderkit.php")), QString());
            if (p == Processor::Echo) {
                EXPECT_EQ(lint(QStringLiteral("echophp.class")), QString());
            }
            // Whether this page is written depends on the settings, so it is linted only where it
            // is found. TheFilesOfEachSetting pins down which settings write it.
            if (QFileInfo::exists(out(QStringLiteral("clearcart.php")))) {
                EXPECT_EQ(lint(QStringLiteral("clearcart.php")), QString());
            }
        }
    }
}

// The receipt's link and refresh and the clear-cart page's redirect lead to the merchant's address only where it is
// one: an address that would run a script or load a document of its own (however its scheme is dressed) leads nowhere.
TEST_F(OrderScripts, TheReceiptLeadsOnlyToAnAddress)
{
    choose(Processor::PhpMail);
    // One address in several dressings: plain, with leading blanks, a quote and mixed case, with a
    // tab inside the scheme, with the first letter as a character reference (106 is "j"), and a
    // data address. All contain "alert(7)", the text searched for below; a new entry must contain
    // it too, or its check proves nothing.
    const char* const hostile[] = { "javascript:alert(7)", "  'JaVaScRiPt:alert(7)'", "java\tscript:alert(7)",
        "&#106;avascript:alert(7)", "data:text/html,<script>alert(7)</script>" };
    // The first round puts the address into the refresh with no clear-cart address set. The second
    // gives the refresh a good address and moves the typed one to the clear-cart page, so a
    // failure names the setting that let it through.
    for (const bool clearCart : { false, true }) {
        for (const char* typed : hostile) {
            const QString address = QString::fromUtf8(typed);
            SCOPED_TRACE(std::string(typed) + (clearCart ? " as the clear-cart address" : " as the refresh"));
            prefs.PHPrefresh = clearCart ? QStringLiteral("https://shop.example/done.html") : address;
            shoppingcart.FinalClearCart = clearCart;
            shoppingcart.FinalClearCartURL = clearCart ? address : QString();
            ShoppingcartProcessing::CreatePHPemail(testRun());
            for (const QString& file : { QStringLiteral("process.php"), QStringLiteral("clearcart.php") }) {
                // The page is lowered to match the lower-case search text, so a copy of the
                // address in other letter case is found as well.
                const QString text = QString::fromUtf8(contents(out(file))).toLower();
                EXPECT_FALSE(text.contains(QStringLiteral("alert(7)"))) << file.toStdString();
            }
            if (!clearCart) {
                // A refused refresh address does not remove the refresh tag: "#" takes its place,
                // which points back to the same page.
                EXPECT_TRUE(QString::fromUtf8(contents(out(QStringLiteral("process.php"))))
                                .contains(QStringLiteral("content=\"4;URL=#")));
            }
        }
    }
}

// The generators hand back text: the order-mail preview writes nothing into the output folder.
TEST_F(OrderScripts, TheOrderCodeGeneratorWritesNothing)
{
    choose(Processor::Echo);
    shoppingcart.ordernum = true;
    shoppingcart.MYSQL = true;
    shoppingcart.PHPSecure = true;
    // The text comes from a run made for this call, not from testRun(), and is checked for a line
    // of the ECHO branch to show that a full script was generated. Without that, an empty result
    // would also leave the folder empty and pass.
    const QString code = ShoppingcartProcessing::CreatePHPemailCode(SiteRun::forOneWriter()).text();
    EXPECT_TRUE(code.contains(QStringLiteral("$echoPHP->Submit()")));
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

// 2Checkout charges with the settings of its own window, Authorize.net with its own.
TEST_F(OrderScripts, EachGatewayChargesWithItsOwnSettings)
{
    // Both gateways are filled in at once, and their values carry different prefixes, "an-" and
    // "2co". A value that strays into the other gateway's script therefore shows up in a plain
    // search for the prefix.
    shoppingcart.authLogin = QStringLiteral("an-login");
    shoppingcart.authPassword = QStringLiteral("an-key");
    shoppingcart.check2Login = QStringLiteral("2co-login");
    shoppingcart.check2Password = QStringLiteral("2co-key");
    shoppingcart.check2Desc = QStringLiteral("2co order");
    shoppingcart.check2Curl = true;
    choose(Processor::TwoCheckout);
    QString code = ShoppingcartProcessing::CreatePHPemailCode(SiteRun::forOneWriter()).text();
    EXPECT_TRUE(code.contains(QStringLiteral("urlencode('2co-login')")));
    EXPECT_TRUE(code.contains(QStringLiteral("urlencode('2co-key')")));
    EXPECT_TRUE(code.contains(QStringLiteral("$description = '2co order';")));
    // Only 2Checkout's Curl switch is set in this test, and only its script is expected to call
    // the curl program; the Authorize.net script below must use kx_https_call instead.
    EXPECT_TRUE(code.contains(QStringLiteral("kx_curl_program_call(")));
    EXPECT_TRUE(code.contains(shoppingcart.TwoCheckoutURL));
    // This searches the whole script, not just the login lines, so fixed text containing "an-"
    // would fail it too.
    EXPECT_FALSE(code.contains(QStringLiteral("an-")));
    choose(Processor::AuthorizeNet);
    code = ShoppingcartProcessing::CreatePHPemailCode(SiteRun::forOneWriter()).text();
    EXPECT_TRUE(code.contains(QStringLiteral("urlencode('an-login')")));
    EXPECT_TRUE(code.contains(QStringLiteral("urlencode('an-key')")));
    EXPECT_TRUE(code.contains(QStringLiteral("kx_https_call(")));
    EXPECT_FALSE(code.contains(QStringLiteral("2co")));
}

// Which files a build writes, each script with its marker line; beside them the folder where the scripts keep their
// records, which no web server lists or serves, and which a build never seeds or empties (the scripts seed the
// counters there at the first order).
TEST_F(OrderScripts, TheFilesOfEachSetting)
{
    struct Case {
        const char* name;
        Processor processor;
        bool finalClearCart;
        bool orderNumbers;
        QStringList files;
    };
    // The file names must stand in alphabetical order, because they are compared as a list with a
    // folder listing sorted by name.
    const Case cases[] = {
        { "PHP mail", Processor::PhpMail, false, false,
            { QStringLiteral("clearcart.php"), QStringLiteral("orderadhoc.php"), QStringLiteral("orderitems.php"),
                QStringLiteral("orderkit.php"), QStringLiteral("orderprices.php"), QStringLiteral("orderrules.php"),
                QStringLiteral("process.php") } },
        { "PHP print", Processor::PhpPrint, false, false,
            { QStringLiteral("orderadhoc.php"), QStringLiteral("orderitems.php"), QStringLiteral("orderkit.php"),
                QStringLiteral("orderprices.php"), QStringLiteral("orderrules.php"), QStringLiteral("process.php") } },
        { "PHP print, clear cart page", Processor::PhpPrint, true, false,
            { QStringLiteral("clearcart.php"), QStringLiteral("orderadhoc.php"), QStringLiteral("orderitems.php"),
                QStringLiteral("orderkit.php"), QStringLiteral("orderprices.php"), QStringLiteral("orderrules.php"),
                QStringLiteral("process.php") } },
        { "ECHO with numbers", Processor::Echo, false, true,
            { QStringLiteral("echophp.class"), QStringLiteral("orderadhoc.php"), QStringLiteral("orderitems.php"),
                QStringLiteral("orderkit.php"), QStringLiteral("orderprices.php"), QStringLiteral("orderrules.php"),
                QStringLiteral("process.php") } },
        { "Payflow Link", Processor::PayflowLink, false, false,
            { QStringLiteral("orderadhoc.php"), QStringLiteral("orderitems.php"), QStringLiteral("orderkit.php"),
                QStringLiteral("orderprices.php"), QStringLiteral("orderrules.php"), QStringLiteral("process.php") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the files of one setting out of the next listing. It is
        // deleted at the end of the round, so the output folder must be pointed elsewhere after
        // the loop.
        QTemporaryDir folder;
        prefs.outputFolder = folder.path();
        // The price list is a local copy; the changed folder takes effect only through
        // setPrices().
        SiteRun::PriceList prices = testRun().prices();
        prices.pricedItemsFolder = prefs.outputFolder; // a build into the folder
        testRun().setPrices(prices);
        choose(c.processor);
        shoppingcart.FinalClearCart = c.finalClearCart;
        shoppingcart.ordernum = c.orderNumbers;
        ShoppingcartProcessing::CreatePHPemail(testRun());
        // The listing takes in plain files only, so the orderdata folder does not appear in it and
        // is checked separately below.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), c.files);
        for (const QString& name : c.files) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(ScriptFile::isMarked(folder.filePath(name)));
        }
        // Hidden entries are asked for because .htaccess starts with a dot and would otherwise be
        // left out on Unix. The exact list also shows that no counter is created by the build,
        // even in the case with order numbers on.
        EXPECT_EQ(QDir(folder.filePath(QStringLiteral("orderdata")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            QStringList({ QStringLiteral(".htaccess"), QStringLiteral("attempts"), QStringLiteral("index.html") }));
        EXPECT_EQ(QDir(folder.filePath(QStringLiteral("orderdata/attempts")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("index.html") });
        // Only messages containing "Error" count here, so other notices to the merchant do not
        // fail the case.
        EXPECT_TRUE(testNotifier().messages.filter(QStringLiteral("Error")).isEmpty());
    }

    // What the server keeps there stays through a rebuild; the build's own files are made again.
    prefs.outputFolder = m_dir.path();
    choose(Processor::PhpMail);
    shoppingcart.ordernum = true;
    ShoppingcartProcessing::CreatePHPemail(testRun());
    // Order numbers are on, yet the first build leaves no counter behind. The helper answers
    // "<missing>" for it, which makes the 57 further down provably the value written by this test.
    EXPECT_EQ(counter(QStringLiteral("ordernum")), QStringLiteral("<missing>"));
    ASSERT_TRUE(writeFile(data(QStringLiteral("ordernum.php")), "<?php exit; __halt_compiler();\n57\n"));
    ASSERT_TRUE(writeFile(data(QStringLiteral("orderspool.php")), "<?php exit; __halt_compiler();\nkept\n"));
    // Removing one of the build's own files shows that the rebuild restores it while the two data
    // files beside it stay as they are.
    QFile::remove(data(QStringLiteral("index.html")));
    ShoppingcartProcessing::CreatePHPemail(testRun());
    EXPECT_EQ(counter(QStringLiteral("ordernum")), QStringLiteral("57"));
    EXPECT_EQ(readBytes(QStringLiteral("orderdata/orderspool.php")), "<?php exit; __halt_compiler();\nkept\n");
    EXPECT_TRUE(QFileInfo::exists(data(QStringLiteral("index.html"))));
    // The rules deny the folder to every request in both forms Apache knows, and the blank page lists nothing.
    const QString rules = read(QStringLiteral("orderdata/.htaccess"));
    // The two blocks test the same module with opposite conditions, so Apache applies one or the
    // other: "Require" where mod_authz_core is loaded, "Order" and "Deny" where it is not. A
    // directive outside its block could be unknown to the server and make it fail on the file.
    EXPECT_TRUE(rules.contains(QStringLiteral("<IfModule mod_authz_core.c>\n    Require all denied\n</IfModule>")));
    EXPECT_TRUE(
        rules.contains(QStringLiteral("<IfModule !mod_authz_core.c>\n    Order deny,allow\n    Deny from all\n")));
    EXPECT_FALSE(read(QStringLiteral("orderdata/index.html")).contains(QStringLiteral("<a")));
}

// "process.php" is written with line feeds only (a template's CR LF gives two); "clearcart.php" keeps its carriage
// returns.
TEST_F(OrderScripts, LineEndsOfTheWrittenScripts)
{
    choose(Processor::PhpMail);
    PageFrame frame = testRun().frame();
    // The template text brings both a CR LF pair and a PHP block of its own, each of which is
    // looked for in the written page below.
    frame.body3 = QStringLiteral("<p>one</p>\r\n<p>two</p><?php echo 'run'; ?>");
    testRun().setFrame(frame);
    ShoppingcartProcessing::CreatePHPemail(testRun());
    const QByteArray page = readBytes(QStringLiteral("process.php"));
    EXPECT_FALSE(page.contains('\r'));
    // The carriage return is turned into a line feed and the line feed after it stays, hence the
    // empty line between the paragraphs.
    EXPECT_TRUE(page.contains("<p>one</p>\n\n<p>two</p>"));
    // The template's "<?" is replaced by a small PHP block that prints those two characters. The
    // rest, "php echo 'run'; ?>", then lies outside PHP and is sent as text instead of being run.
    EXPECT_TRUE(page.contains("<p>two</p><?php echo '<?'; ?>php echo 'run'; ?>")); // the template opens no PHP
    const QByteArray clear = readBytes(QStringLiteral("clearcart.php"));
    EXPECT_TRUE(clear.contains("exit;\r?>\r"));
    // The marker comes first and the script's own opening tag follows directly, with nothing
    // between them that would be sent to the browser.
    EXPECT_TRUE(page.startsWith(ScriptFile::phpMarkerLine().toUtf8() + "<?php\n"));
}

// The merchant hears once when card orders would reach them by plain mail or print-out.
TEST_F(OrderScripts, PlainCardMailIsToldOnce)
{
    struct Case {
        const char* name;
        Processor processor;
        bool gnupg;
        bool cards;
        bool told;
    };
    // The first two cases must tell; each of the others changes one condition that silences the
    // notice: encryption, no card types, or a gateway that takes the card itself.
    const Case cases[] = {
        { "PHP mail", Processor::PhpMail, false, true, true },
        { "PHP print", Processor::PhpPrint, false, true, true },
        { "PHP mail encrypted with GnuPG", Processor::PhpMail, true, true, false },
        { "PHP mail without card types", Processor::PhpMail, false, false, false },
        { "a card gateway", Processor::AuthorizeNet, false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages of the previous case would otherwise be counted again, and the expected number
        // is exactly one or none.
        testNotifier().clear();
        choose(c.processor);
        shoppingcart.PHPSecure = c.gnupg;
        shoppingcart.PGP = false;
        // The four entries BI[10] to BI[13] are switched together; all of them off makes the case
        // without card types.
        for (int i = 10; i <= 13; ++i)
            prefs.BI[i] = c.cards;
        ShoppingcartProcessing::CreatePHPemail(testRun());
        // Size is compared rather than mere presence, so a notice repeated for several files of
        // one build fails. The full list of messages is printed on failure.
        EXPECT_EQ(testNotifier().messages.filter(QStringLiteral("last four digits")).size(), c.told ? 1 : 0)
            << testNotifier().messages.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(OrderScripts, AnOutputFolderThatCannotBeWrittenIsReported)
{
    choose(Processor::PhpMail);
    // Even the parent folder "missing" does not exist, so opening a file there fails without any
    // need to change permissions.
    prefs.outputFolder = m_dir.filePath(QStringLiteral("missing/folder"));
    ShoppingcartProcessing::CreatePHPemail(testRun());
    // The whole list is compared: one failed build gives one message, however many files it would
    // have written.
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Error in PHPemail") });
    // The PHP error has to go first, or the exact comparison for the ASP build would see two
    // messages.
    testNotifier().clear();
    prefs.BevelASPEmail = true;
    ShoppingcartProcessing::CreateASPemail(testRun());
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Error in ASPemail") });
}

// The two table statements define what the order script fills, laid out alike: the statement on the first line,
// one column a line, the storage type and the character set on the last.
TEST_F(OrderScripts, TheTableStatementsNameEveryColumnTheScriptFills)
{
    struct Case {
        QString statement;
        const char* table;
        QStringList columns;
    };
    // Columns are listed in the order of the statement, and the first one is also expected to be
    // the primary key: "id" for customers, "OrderNum" for orders.
    const Case cases[] = {
        { OrderTables::customersTable(), "customers",
            { "id", "bname", "baddress", "bcity", "bstate", "bzip", "bcountry", "bphone", "bfax", "bemail", "sname",
                "saddress", "scity", "sstate", "szip", "scountry", "sphone", "sfax" } },
        { OrderTables::ordersTable(), "orders",
            { "OrderNum", "customer", "sdesc", "cost", "ship", "date", "order_number", "payment_reference" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The statements use bare carriage returns as line ends, so a change to line feeds would
        // leave a single line and fail the size check.
        const QStringList lines = c.statement.split(QLatin1Char('\r'));
        // Three lines come on top of the columns: the opening, the primary key and the closing
        // one. Customers has 18 columns and so 21 lines. This is an ASSERT because the checks
        // below index into the list and would run past its end if it were shorter.
        ASSERT_EQ(lines.size(), c.columns.size() + 3);
        EXPECT_EQ(lines.first(), QStringLiteral("CREATE TABLE `%1` (").arg(QLatin1String(c.table)));
        for (qsizetype i = 0; i < c.columns.size(); ++i)
            EXPECT_TRUE(lines.at(i + 1).startsWith(QStringLiteral("  `%1` ").arg(c.columns.at(i))))
                << lines.at(i + 1).toStdString();
        EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("  PRIMARY KEY  (`%1`)").arg(c.columns.first()));
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral(") ENGINE=MyISAM "))) << lines.last().toStdString();
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" DEFAULT CHARSET=utf8mb4;"))) << lines.last().toStdString();
    }
}

// ---- "process.asp": no ASP server runs here, so its structure is checked over a table of settings.

namespace {

// Complaints about the VBScript of an ASP page: unbalanced script tags, blocks or string quotes.
QStringList aspComplaints(const QString& page)
{
    // Walks the page line by line, tracking whether it is inside a script block, and counts
    // openings against closings. An empty list means no complaint, so callers compare with an
    // empty QStringList and see the complaints on failure. It relies on the generator's layout:
    // carriage returns as line ends and one statement a line.
    QStringList complaints;
    if (page.count(QStringLiteral("<%")) != page.count(QStringLiteral("%>")))
        complaints << QStringLiteral("script tags unbalanced");
    int ifs = 0;
    int fors = 0;
    int functions = 0;
    bool inScript = false;
    for (const QString& raw : page.split(QLatin1Char('\r'))) {
        const QString line = raw.trimmed();
        // A line that opens and closes its script, such as the CodePage line, leaves the state
        // alone; only a block running on to later lines switches it on.
        if (line.startsWith(QStringLiteral("<%")) && !line.contains(QStringLiteral("%>")))
            inScript = true;
        if (line.startsWith(QStringLiteral("%>")))
            inScript = false;
        // HTML lines and VBScript comments are skipped, since quotes and words like "next" mean
        // nothing to the script there.
        if (!inScript || line.startsWith(QLatin1Char('\'')))
            continue;
        // VBScript writes a quote inside a string as two, so a complete line has an even number:
        // "Thanks ""friend""" has six.
        if (line.count(QLatin1Char('"')) % 2 != 0)
            complaints << QStringLiteral("odd quotes: ") + line;
        // Only an If whose line ends in "then" opens a block that needs "End If". A one-line If
        // has its statement after "then" and must not be counted.
        static const QRegularExpression blockIf(
            QStringLiteral("^if\\b.*\\bthen$"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression forLine(
            QStringLiteral("^for\\b.*\\bto\\b|^for\\s+each\\b"), QRegularExpression::CaseInsensitiveOption);
        if (blockIf.match(line).hasMatch())
            ++ifs;
        if (line.compare(QStringLiteral("end if"), Qt::CaseInsensitive) == 0)
            --ifs;
        if (forLine.match(line).hasMatch())
            ++fors;
        if (line.compare(QStringLiteral("next"), Qt::CaseInsensitive) == 0)
            --fors;
        if (line.startsWith(QStringLiteral("Function "), Qt::CaseInsensitive))
            ++functions;
        if (line.compare(QStringLiteral("End Function"), Qt::CaseInsensitive) == 0)
            --functions;
    }
    // A missing closing line leaves its counter above zero and a surplus one leaves it below, so
    // the numbers in the message tell which kind is wrong.
    if (ifs != 0 || fors != 0 || functions != 0)
        complaints << QStringLiteral("blocks unbalanced: if %1 for %2 function %3").arg(ifs).arg(fors).arg(functions);
    return complaints;
}

} // namespace

TEST_F(OrderScripts, AspScriptIsWellFormedForEverySetting)
{
    struct Case {
        const char* name;
        bool billing;
        bool clientCopy;
        bool comments;
        const char* refresh;
    };
    // The cases after the first each switch off one half of what the customer's copy needs, and
    // both leave the refresh empty.
    const Case cases[] = {
        { "everything", true, true, true, "https://shop.example/\"done\".html" },
        { "no billing section", false, true, false, "" },
        { "no customer copy", true, false, true, "" },
    };
    // These values hold what would break a generated script or mail: line breaks in an address,
    // quotes, and script tags in the subject. They stay the same for all cases, and the expected
    // escaped forms are spelled out below.
    prefs.aspTo = QStringLiteral("merchant@example.com\r\nBcc: x@example.com");
    prefs.aspFrom = QStringLiteral("shop \"the best\" <shop@example.com>");
    prefs.aspSubject = QStringLiteral("Order %> <% Response.Write(\"x\") '");
    prefs.ClientEmailFooter = QStringLiteral("Thanks \"friend\"\r\nsee you");
    prefs.BevelASPEmail = true;
    shoppingcart.CookiePath = QStringLiteral("/shop/");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.BI[0] = c.billing;
        prefs.ClientEmail = c.clientCopy;
        prefs.CommentsBox = c.comments;
        prefs.Comments = c.comments;
        prefs.ASPRefresh = QString::fromLatin1(c.refresh);
        ShoppingcartProcessing::CreateASPemail(testRun());
        const QString page = read(QStringLiteral("process.asp"));
        EXPECT_EQ(aspComplaints(page), QStringList());
        // The CodePage directive has to be on the first line of an ASP page, so the marker comes
        // after it here, unlike in the PHP scripts.
        EXPECT_TRUE(page.startsWith(QStringLiteral("<%@ CodePage=65001 %>\r") + ScriptFile::aspMarkerLine()));
        EXPECT_TRUE(ScriptFile::isMarked(out(QStringLiteral("process.asp"))));
        // The line break in the address becomes a blank, so the "Bcc:" part stays within the one
        // recipient value and cannot start a mail header of its own.
        EXPECT_TRUE(page.contains(QStringLiteral("Mailer.To = \"merchant@example.com Bcc: x@example.com\"")));
        // ASP ends a script block at "%>" even inside a string, so the generator splits both tags
        // across joined strings: "%" and ">" land in separate literals. The tag count in
        // aspComplaints() would also notice an unsplit one.
        EXPECT_TRUE(
            page.contains(QStringLiteral("my_subject=\"Order %\" & \"> <\" & \"% Response.Write(\"\"x\"\") '\"")));
        EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"index.html\">click here</a>")));
        EXPECT_FALSE(page.contains(QStringLiteral("../../")));
        EXPECT_TRUE(page.contains(QStringLiteral("If IsNumeric(request.form(\"orderedtotal\"))")));
        EXPECT_EQ(page.contains(QStringLiteral("KxLastFour(request.form(\"CCnumber\"))")), c.billing);
        EXPECT_FALSE(page.contains(QStringLiteral("CCpass")));
        // The customer's address comes from the billing field BEmail, so a copy needs the billing
        // section as well as the copy setting. Only the first case has both and sends twice; the
        // others send once.
        const bool copy = c.billing && c.clientCopy;
        EXPECT_EQ(page.contains(QStringLiteral("Mailer.To = KxMailAddress(request.form(\"BEmail\"))")), copy);
        EXPECT_EQ(page.count(QStringLiteral("Mailer.Send()")), copy ? 2 : 1);
        // Once the merchant's copy went, every chunk of the cart cookie is erased under the cart's path.
        const qsizetype erased = page.indexOf(QStringLiteral("For i = 0 To 15 - 1\r    kxChunk = \"NewKtv2\"\r"));
        // A missing loop gives -1 and fails here too, because the page holds at least one Send and
        // its position is not negative.
        EXPECT_GT(erased, page.lastIndexOf(QStringLiteral("Mailer.Send()")));
        EXPECT_TRUE(page.contains(QStringLiteral("Response.Cookies(kxChunk).Path = \"/shop/\"")));
        if (copy) {
            // In the body a line break is kept, as vbCrLf joined between two strings, whereas in
            // the recipient it became a blank.
            EXPECT_TRUE(page.contains(
                QStringLiteral("Mailer.Body = my_body & \"Thanks \"\"friend\"\"\" & vbCrLf & \"see you\"")));
        }
        const bool refresh = !prefs.ASPRefresh.isEmpty();
        // Inside the HTML attribute the address's quotes must be written as &quot;, or the first
        // of them would end the content value. With an empty address neither the tag nor the
        // sentence about it may appear.
        EXPECT_EQ(page.contains(QStringLiteral(
                      "<meta http-equiv=\"refresh\" content=\"3;URL=https://shop.example/&quot;done&quot;.html\">")),
            refresh);
        EXPECT_EQ(page.contains(QStringLiteral("In three seconds you will be redirected")), refresh);
    }
    EXPECT_TRUE(testNotifier().messages.filter(QStringLiteral("Error")).isEmpty());
    // The index name is one path component of the link back to the store.
    prefs.FileIndexName = QStringLiteral("my #1 shop");
    ShoppingcartProcessing::CreateASPemail(testRun());
    EXPECT_TRUE(read(QStringLiteral("process.asp"))
                    .contains(QStringLiteral("<a href=\"my%20%231%20shop.html\">click here</a>")));
}
