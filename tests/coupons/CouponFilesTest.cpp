#include "coupons/CouponFiles.h"
#include "coupons/CouponList.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "support/FileBytes.h"
#include "support/NoRoomToWrite.h"
#include "support/PhpServer.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/RequirePeer.h"

namespace {

struct Reply {
    int status = 0;
    QByteArray type;
    QByteArray body;
};

Reply fetch(const QString& url, const QByteArray& verb = "GET")
{
    QNetworkAccessManager manager;
    QNetworkRequest request { QUrl(url) };
    QNetworkReply* reply = manager.sendCustomRequest(request, verb);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Reply r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    r.body = reply->readAll();
    reply->deleteLater();
    return r;
}

// A date as the list writes it, days from today (the server's day: PHP runs without a time zone setting, in UTC).
QString dayFromToday(int days)
{
    return QDateTime::currentDateTimeUtc().date().addDays(days).toString(QStringLiteral("MM/dd/yyyy"));
}

// The list of the lookup tests: the good codes on the first, a middle and the last line.
QString lookupList(const QString& lineEnd)
{
    const QStringList lines = {
        QStringLiteral("FIRST,1,5,12/31/2099"),
        QStringLiteral("1000,2,10,12/31/2099"),
        QStringLiteral("Mixed,1,3,12/31/2099"),
        QStringLiteral("OLD,1,5,01/01/2001"),
        QStringLiteral("TODAY,1,5,") + dayFromToday(0),
        QStringLiteral("TOMORROW,2,5,") + dayFromToday(1),
        QStringLiteral("NODATE,1,5,13/45/2099"),
        QStringLiteral("SHORT,1"),
        QStringLiteral("Tea & Cake ü,2,5,12/31/2099"),
        QStringLiteral("LAST,2,15,12/31/2099"),
        // (saved with the blanks of a paste around the code, as the coupon window of older versions kept them)
        QStringLiteral("PASTED \t,1,4,12/31/2099"),
        QStringLiteral("STALE ,1,4,01/01/2001"),
    };
    return lines.join(lineEnd) + lineEnd;
}

class CouponScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
        ASSERT_TRUE(m_dir.isValid());
        m_site = m_dir.filePath(QStringLiteral("site"));
        ASSERT_TRUE(QDir().mkpath(m_site));
        KX_REQUIRE_PEER(m_server.start(m_site), "php -S");
    }

    // Puts a coupon script into the site as the build copies it; the counts of codes tried start afresh.
    void placeScript(const QString& script)
    {
        writeFile(m_site + QStringLiteral("/coupon.php"), script.toUtf8());
        QFile::remove(m_site + QStringLiteral("/orderdata/couponlookups.php"));
    }

    Reply ask(const QString& query) { return fetch(m_server.base() + QStringLiteral("/coupon.php") + query); }

    QTemporaryDir m_dir;
    QString m_site;
    PhpServer m_server;
};

} // namespace

TEST(CouponFilesTest, ScriptPassesTheLinter)
{
    KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
    QTemporaryDir dir;
    for (const char* location : { "coupon.txt", "/usr/local/coupon.txt", "/srv/it's \"$x\" \\here.txt" }) {
        SCOPED_TRACE(location);
        const QString path = dir.filePath(QStringLiteral("coupon.php"));
        writeFile(path,
            CouponFiles::CreateCouponPHP(liveProject(), QString::fromUtf8(location), lookupList(QStringLiteral("\r\n")))
                .toUtf8());
        QProcess php;
        php.start(PhpServer::php(), { QStringLiteral("-l"), path });
        ASSERT_TRUE(php.waitForFinished(120000));
        EXPECT_EQ(php.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(php.exitCode(), 0) << php.readAll().toStdString();
    }
}

// The script answers a table of codes: a good code gives its whole line without its line end, a code whose date has
// come (today's included: a coupon is good until the day before its date) "expired," and its date, anything else
// "invalid". Codes compare as text (never as numbers) and with their letter case, without the blanks around a code
// as it was typed or pasted, in the list as in the request (the line answered has none); one whose date cannot be read
// is refused by the server itself. A list whose lines end with CR only reads the same.
TEST_F(CouponScript, AnswersEachCodeAsTheListSays)
{
    struct Case {
        const char* query;
        const char* answer;
    };
    const Case cases[] = {
        { "", "invalid" },
        { "?other=FIRST", "invalid" },
        { "?value=", "invalid" },
        { "?value=FIRST", "FIRST,1,5,12/31/2099" },
        { "?value=1000", "1000,2,10,12/31/2099" },
        { "?value=1e3", "invalid" },
        { "?value=1000.0", "invalid" },
        { "?value=01000", "invalid" },
        { "?value=Mixed", "Mixed,1,3,12/31/2099" },
        { "?value=mixed", "invalid" },
        { "?value=MIXED", "invalid" },
        { "?value=OLD", "expired,01/01/2001" },
        { "?value=%20OLD%09", "expired,01/01/2001" },
        { "?value=%20FIRST", "FIRST,1,5,12/31/2099" },
        { "?value=FIRST%20%20", "FIRST,1,5,12/31/2099" },
        { "?value=%0D%0AMixed%20%09", "Mixed,1,3,12/31/2099" },
        { "?value=FI%20RST", "invalid" },
        { "?value=%20", "invalid" },
        { "?value=NODATE", "invalid" },
        { "?value=SHORT", "invalid" },
        { "?value=Tea%20%26%20Cake%20%C3%BC", "Tea & Cake \xC3\xBC,2,5,12/31/2099" },
        { "?value=LAST", "LAST,2,15,12/31/2099" },
        { "?value[]=FIRST", "invalid" },
        { "?value=FIRST,1,5,12/31/2099", "invalid" },
        { "?value=PASTED", "PASTED,1,4,12/31/2099" },
        { "?value=PASTED%20", "PASTED,1,4,12/31/2099" },
        { "?value=STALE", "expired,01/01/2001" },
    };
    for (const char* lineEnd : { "\r\n", "\r", "\n" }) {
        const QString list = lookupList(QString::fromLatin1(lineEnd));
        placeScript(CouponFiles::CreateCouponPHP(liveProject(), QStringLiteral("coupon.txt"), list));
        for (const Case& c : cases) {
            SCOPED_TRACE((QByteArray(c.query)
                + (lineEnd[1]                ? " CR LF"
                        : lineEnd[0] == '\r' ? " CR"
                                             : " LF"))
                             .toStdString());
            const Reply r = ask(QString::fromUtf8(c.query));
            EXPECT_EQ(r.status, 200);
            EXPECT_TRUE(r.type.startsWith("text/plain")) << r.type.toStdString();
            EXPECT_EQ(r.body, QByteArray(c.answer));
        }
        EXPECT_EQ(ask(QStringLiteral("?value=TODAY")).body, (QStringLiteral("expired,") + dayFromToday(0)).toUtf8());
        const Reply tomorrow = ask(QStringLiteral("?value=TOMORROW"));
        EXPECT_EQ(tomorrow.body, (QStringLiteral("TOMORROW,2,5,") + dayFromToday(1)).toUtf8());
    }
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// Codes cannot be found by trying many: after 20 codes that are not good within the hour, one client address gets
// "later" for every code, never "invalid", since many honest shoppers may share the address; good codes asked again
// and again do not count. The counts are kept in the data folder beside the script (made with its blank page where
// it is missing), in a file the web server does not show.
TEST_F(CouponScript, CodesTriedAreLimitedPerClient)
{
    placeScript(
        CouponFiles::CreateCouponPHP(liveProject(), QStringLiteral("coupon.txt"), lookupList(QStringLiteral("\r\n"))));
    for (int k = 0; k < 30; ++k)
        ASSERT_EQ(ask(QStringLiteral("?value=FIRST")).body, QByteArray("FIRST,1,5,12/31/2099")) << k;
    // Misses are answered "invalid" until the client has 20 of them within the hour. The limit is read from the
    // counts the lookup keeps, not from the number of answers: the test's own HTTP client may send a request again
    // when its connection drops, and the lookup rightly counts each request it answered.
    int invalid = 0;
    for (; invalid < 40; ++invalid) {
        const QByteArray answer = ask(QStringLiteral("?value=GUESS%1").arg(invalid)).body;
        if (answer == "later")
            break;
        ASSERT_EQ(answer, QByteArray("invalid")) << invalid;
    }
    EXPECT_LE(invalid, 20);
    EXPECT_GE(invalid, 10);
    const QByteArray kept = contents(m_site + QStringLiteral("/orderdata/couponlookups.php"));
    const QJsonObject misses = QJsonDocument::fromJson(kept.mid(kept.indexOf('\n') + 1)).object();
    EXPECT_EQ(misses.value(QStringLiteral("from 127.0.0.1")).toArray().size(), 20) << kept.toStdString();
    struct Case {
        const char* query;
        const char* answer;
    };
    const Case past[] = {
        { "?value=FIRST", "later" }, // a good code
        { "?value=LAST", "later" },
        { "?value=GUESS99", "later" }, // an unknown one
        { "?value=OLD", "later" }, // an expired one
        { "", "later" },
    };
    for (const Case& c : past) {
        SCOPED_TRACE(c.query);
        const Reply r = ask(QString::fromLatin1(c.query));
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, QByteArray(c.answer));
    }
    const Reply counts = fetch(m_server.base() + QStringLiteral("/orderdata/couponlookups.php"));
    EXPECT_FALSE(counts.body.contains("127.0.0.1")) << counts.body.toStdString();
    EXPECT_TRUE(QFileInfo(m_site + QStringLiteral("/orderdata/couponlookups.php")).size() > 0);
    EXPECT_TRUE(QFileInfo(m_site + QStringLiteral("/orderdata/index.html")).isFile());
    EXPECT_FALSE(QFileInfo::exists(m_site + QStringLiteral("/couponlookups.php")));
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// Where the counts cannot be kept (the data folder cannot be made or written), the lookup answers as it would
// without them, past any number of misses.
TEST_F(CouponScript, CountsThatCannotBeKeptLimitNothing)
{
    placeScript(
        CouponFiles::CreateCouponPHP(liveProject(), QStringLiteral("coupon.txt"), lookupList(QStringLiteral("\r\n"))));
    // a file where the data folder should be
    writeFile(m_site + QStringLiteral("/orderdata"), "not a folder");
    for (int k = 0; k < 25; ++k)
        ASSERT_EQ(ask(QStringLiteral("?value=GUESS%1").arg(k)).body, QByteArray("invalid"));
    EXPECT_EQ(ask(QStringLiteral("?value=FIRST")).body, QByteArray("FIRST,1,5,12/31/2099"));
    EXPECT_EQ(ask(QStringLiteral("?value=GUESS")).body, QByteArray("invalid"));
}

// The list and its place are read as the script's text at every request, never as compiled code: on a server whose
// opcode cache never looks at a file twice, a coupon added at the end of the script after the first lookup, and a
// list moved to a file on the server, are answered at once.
TEST_F(CouponScript, ListIsReadAsDataUnderAnOpcodeCacheThatNeverRevalidates)
{
    KX_REQUIRE_PEER(m_server.start(m_site,
                        { {},
                            { QStringLiteral("zend_extension=opcache"), QStringLiteral("opcache.enable=1"),
                                QStringLiteral("opcache.enable_cli=1"), QStringLiteral("opcache.validate_timestamps=0"),
                                QStringLiteral("opcache.file_update_protection=0") },
                            {} }),
        "php -S with its opcode cache");
    const QString path = m_site + QStringLiteral("/coupon.php");
    placeScript(
        CouponFiles::CreateCouponPHP(liveProject(), QStringLiteral("coupon.txt"), lookupList(QStringLiteral("\r\n"))));
    ASSERT_EQ(ask(QStringLiteral("?value=FIRST")).body, QByteArray("FIRST,1,5,12/31/2099"));
    writeFile(m_site + QStringLiteral("/opcache.php"),
        "<?php $s = opcache_get_status(true); echo isset($s['scripts'][realpath(__DIR__ . '/coupon.php')]) ? 'cached' "
        ": 'not cached';");
    ASSERT_EQ(fetch(m_server.base() + QStringLiteral("/opcache.php")).body, QByteArray("cached"));

    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::Append));
    script.write("ADDED,1,2,12/31/2099\r\n");
    script.close();
    EXPECT_EQ(ask(QStringLiteral("?value=ADDED")).body, QByteArray("ADDED,1,2,12/31/2099"));

    // the same script, now naming a list on the server
    const QString shared = m_dir.filePath(QStringLiteral("shared.txt"));
    writeFile(shared, "SHARED,2,5,12/31/2099\r\n");
    writeFile(path, CouponFiles::CreateCouponPHP(liveProject(), shared, QString()).toUtf8());
    EXPECT_EQ(ask(QStringLiteral("?value=SHARED")).body, QByteArray("SHARED,2,5,12/31/2099"));
    EXPECT_EQ(ask(QStringLiteral("?value=ADDED")).body, QByteArray("invalid"));
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// No request to a site that holds the script gives the list: not the script asked in any way, not the list's own
// name, not a guess at another.
TEST_F(CouponScript, NoRequestReturnsTheList)
{
    const QString list = lookupList(QStringLiteral("\r\n"));
    placeScript(CouponFiles::CreateCouponPHP(liveProject(), QStringLiteral("coupon.txt"), list));
    const QStringList paths = {
        QStringLiteral("/coupon.php"),
        QStringLiteral("/coupon.php?value="),
        QStringLiteral("/coupon.php?value=LAST"),
        QStringLiteral("/coupon.php?value=%0A"),
        QStringLiteral("/coupon.php?value=*"),
        QStringLiteral("/coupon.php/coupon.txt"),
        QStringLiteral("/coupon.php?value[]="),
        QStringLiteral("/coupon.txt"),
        QStringLiteral("/coupon.php.txt"),
        QStringLiteral("/coupon.php~"),
        QStringLiteral("/"),
        QStringLiteral("/.coupon.php.swp"),
    };
    const QStringList codes = { "FIRST,", "1000,", "Mixed,", "OLD,", "TOMORROW,", "LAST," };
    for (const QString& path : paths) {
        for (const QByteArray& verb : { QByteArray("GET"), QByteArray("POST"), QByteArray("HEAD") }) {
            SCOPED_TRACE((verb + ' ' + path).toStdString());
            const Reply r = fetch(m_server.base() + path, verb);
            int shown = 0;
            for (const QString& code : codes)
                shown += r.body.contains(code.toUtf8()) ? 1 : 0;
            EXPECT_LE(shown, 1) << r.body.toStdString();
            EXPECT_FALSE(r.body.contains("__halt_compiler")) << r.body.toStdString();
        }
    }
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// A list at an absolute path on the server is read from there (a list several sites share, outside their folders);
// a missing or empty list answers "invalid" to every code, without a word from PHP.
TEST_F(CouponScript, ListOnTheServerOrNone)
{
    const QString shared = m_dir.filePath(QStringLiteral("shared coupons.txt"));
    writeFile(shared, "SHARED,1,4,12/31/2099\r\n");
    struct Case {
        const char* name;
        QString location;
        QString keptList;
        const char* query;
        const char* answer;
    };
    const Case cases[] = {
        { "list on the server", shared, QStringLiteral("KEPT,1,1,12/31/2099\r\n"), "?value=SHARED",
            "SHARED,1,4,12/31/2099" },
        { "the kept list is not read then", shared, QStringLiteral("KEPT,1,1,12/31/2099\r\n"), "?value=KEPT",
            "invalid" },
        // A list that cannot be read (an upload replacing it, say) refuses no code: the shopper tries again later.
        { "missing list on the server", m_dir.filePath(QStringLiteral("gone.txt")), QString(), "?value=SHARED",
            "later" },
        { "a folder in its place", m_dir.path(), QString(), "?value=SHARED", "later" },
        { "empty kept list", QStringLiteral("coupon.txt"), QString(), "?value=SHARED", "invalid" },
        { "empty location keeps the list", QString(), QStringLiteral("KEPT,1,1,12/31/2099\r\n"), "?value=KEPT",
            "KEPT,1,1,12/31/2099" },
        { "relative name keeps the list", QStringLiteral("lists/mine.txt"), QStringLiteral("KEPT,1,1,12/31/2099\r\n"),
            "?value=KEPT", "KEPT,1,1,12/31/2099" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeScript(CouponFiles::CreateCouponPHP(liveProject(), CouponFiles::listLocation(c.location), c.keptList));
        EXPECT_EQ(ask(QString::fromLatin1(c.query)).body, QByteArray(c.answer));
    }
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// A list that cannot be read (the script cut off before its list, as while an upload replaces it; the list on the
// server missing, or a folder in its place) refuses no code: every code is answered "later" and no miss is counted,
// and the merchant is mailed why and what to do, once within the hour. The whole script answers again at once.
TEST_F(CouponScript, AListThatCannotBeReadAnswersLaterAndTellsTheMerchantOnce)
{
    prefs.phpto = QStringLiteral("merchant@example.com");
    prefs.phpfrom = QStringLiteral("shop@example.com");
    const QString whole
        = CouponFiles::CreateCouponPHP(liveProject(), QStringLiteral("coupon.txt"), lookupList(QStringLiteral("\r\n")));
    const qsizetype halt = whole.indexOf(QStringLiteral("\n__halt_compiler();"));
    ASSERT_GT(halt, 0);
    const struct {
        const char* name;
        QString script;
    } cases[] = {
        { "the script cut off before its list", whole.left(halt + 1) },
        { "the list on the server missing",
            CouponFiles::CreateCouponPHP(liveProject(), m_dir.filePath(QStringLiteral("gone.txt")), QString()) },
        { "a folder in the list's place", CouponFiles::CreateCouponPHP(liveProject(), m_dir.path(), QString()) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        placeScript(c.script);
        for (int k = 0; k < 25; ++k) {
            for (const char* code : { "FIRST", "LAST", "NOPE" })
                EXPECT_EQ(ask(QStringLiteral("?value=") + QLatin1String(code)).body, QByteArray("later")) << code;
        }
    }
    // Nothing was counted against this address: the whole script answers every code as its list says.
    writeFile(m_site + QStringLiteral("/coupon.php"), whole.toUtf8());
    EXPECT_EQ(ask(QStringLiteral("?value=FIRST")).body, QByteArray("FIRST,1,5,12/31/2099"));
    EXPECT_EQ(ask(QStringLiteral("?value=NOPE")).body, QByteArray("invalid"));

    const QStringList mails = m_server.mails();
    ASSERT_EQ(mails.size(), 1) << mails.join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_TRUE(mails[0].contains(QStringLiteral("To: merchant@example.com"))) << mails[0].toStdString();
    EXPECT_TRUE(mails[0].contains(QStringLiteral("THE STORE CANNOT CHECK COUPONS"))) << mails[0].toStdString();
    EXPECT_TRUE(mails[0].contains(QStringLiteral("cut off before its list"))) << mails[0].toStdString();
    EXPECT_TRUE(mails[0].contains(QStringLiteral("Upload coupon.php again whole"))) << mails[0].toStdString();
    EXPECT_EQ(m_server.complaints(), QStringList());
    prefs.phpto.clear();
    prefs.phpfrom.clear();
}

TEST(CouponFilesTest, LocationOfTheList)
{
    EXPECT_EQ(CouponFiles::listLocation(QString()), QStringLiteral("coupon.txt"));
    EXPECT_EQ(
        CouponFiles::listLocation(QStringLiteral("/usr/local/coupon.txt")), QStringLiteral("/usr/local/coupon.txt"));
    for (const char* path :
        { "/usr/local/coupon.txt", " /srv/c.txt", "C:\\lists\\c.txt", "d:/c.txt", "\\\\host\\c.txt" })
        EXPECT_TRUE(CouponFiles::isServerPath(QString::fromLatin1(path))) << path;
    for (const char* path : { "coupon.txt", "lists/c.txt", "../c.txt", "" })
        EXPECT_FALSE(CouponFiles::isServerPath(QString::fromLatin1(path))) << path;
    // the server path goes into the script as a PHP literal, whatever it holds
    const QString script = CouponFiles::CreateCouponPHP(liveProject(), QStringLiteral("/srv/it's $x.txt"), QString());
    EXPECT_TRUE(script.contains(QStringLiteral("\n$listFile = '/srv/it\\'s $x.txt';\n"))) << script.toStdString();
    // a line end is no part of a path: the location stays on its one line
    EXPECT_TRUE(CouponFiles::CreateCouponPHP(liveProject(), QStringLiteral("/srv/a\nb\r.txt"), QString())
                    .contains(QStringLiteral("\n$listFile = '/srv/ab.txt';\n")));
}

// Both files go into the folder: the list as the list's text, the script keeping that list.
TEST(CouponFilesTest, CreateWritesBothFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    CouponList list;
    list.loadText(QStringLiteral("A,1,5,01/02/2099\r\nB,2,7,03/04/2099\r\n"));
    ASSERT_TRUE(CouponFiles::CreateCoupon(liveProject(), folder, QStringLiteral("coupon.txt"), list));
    EXPECT_EQ(contents(folder + QStringLiteral("/coupon.txt")), QByteArray("A,1,5,01/02/2099\r\nB,2,7,03/04/2099\r\n"));
    const QByteArray script = contents(folder + QStringLiteral("/coupon.php"));
    EXPECT_TRUE(script.startsWith("<?php\n"));
    EXPECT_TRUE(script.endsWith("__halt_compiler();\nA,1,5,01/02/2099\r\nB,2,7,03/04/2099\r\n"));
    EXPECT_TRUE(testNotifier().messages.isEmpty());

    QString read;
    ASSERT_TRUE(CouponFiles::readList(folder + QStringLiteral("/coupon.txt"), &read));
    EXPECT_EQ(read, list.listText());
    EXPECT_FALSE(CouponFiles::readList(folder + QStringLiteral("/none.txt"), &read));
}

// A file that cannot be written is reported by name and keeps what it held; the other file is still written.
TEST(CouponFilesTest, FileThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    CouponList list;
    list.loadText(QStringLiteral("NEW,1,5,01/02/2099\r\n"));

    // a folder that is a file: neither can be written
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    writeFile(notAFolder, "x");
    EXPECT_FALSE(CouponFiles::CreateCoupon(liveProject(), notAFolder, QStringLiteral("coupon.txt"), list));
    ASSERT_EQ(testNotifier().messages.size(), 2);
    EXPECT_TRUE(testNotifier().messages[0].startsWith(QStringLiteral("The coupon file \"")))
        << testNotifier().messages[0].toStdString();
    EXPECT_TRUE(testNotifier().messages[0].contains(QStringLiteral("coupon.php")));
    EXPECT_TRUE(testNotifier().messages[1].contains(QStringLiteral("coupon.txt")));

    // no room to write: the old list stays whole
    testNotifier().clear();
    const QString folder = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("/coupon.txt"), "OLD,1,5,01/02/2099\r\n");
    bool written = true;
    withNoRoomToWrite(
        [&] { written = CouponFiles::CreateCoupon(liveProject(), folder, QStringLiteral("coupon.txt"), list); });
    EXPECT_FALSE(written);
    EXPECT_EQ(testNotifier().messages.size(), 2);
    EXPECT_EQ(contents(folder + QStringLiteral("/coupon.txt")), QByteArray("OLD,1,5,01/02/2099\r\n"));
}

// A site with coupons gets the script, made afresh from the list in the data folder and the project's list
// location, in the folder the site's writers write into; the list itself never goes into the site.
TEST(CouponFilesTest, SiteGetsTheScriptOnly)
{
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(site));
    prefs.outputFolder = site;
    QFile::remove(CouponFiles::listPath());

    struct Case {
        const char* name;
        const char* list; // nullptr: no list in the data folder
        const char* location;
        QByteArray tail;
    };
    const Case cases[] = {
        { "the kept list", "A,1,5,01/02/2099\r\n", "coupon.txt", "__halt_compiler();\nA,1,5,01/02/2099\r\n" },
        { "no list yet", nullptr, "coupon.txt", "__halt_compiler();\n" },
        { "empty location", "A,1,5,01/02/2099\r\n", "", "__halt_compiler();\nA,1,5,01/02/2099\r\n" },
        { "a list on the server", "A,1,5,01/02/2099\r\n", "/srv/coupon.txt", "__halt_compiler();\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.list)
            writeFile(CouponFiles::listPath(), c.list);
        else
            QFile::remove(CouponFiles::listPath());
        shoppingcart.couponsPath = QString::fromLatin1(c.location);
        ASSERT_TRUE(CouponFiles::writeSiteScript(SiteRun::forOneWriter()));
        const QByteArray script = contents(site + QStringLiteral("/coupon.php"));
        EXPECT_TRUE(script.endsWith(c.tail)) << script.toStdString();
        EXPECT_EQ(script.contains("'/srv/coupon.txt'"), qstrcmp(c.location, "/srv/coupon.txt") == 0);
        EXPECT_EQ(QDir(site).entryList(QDir::Files), QStringList { QStringLiteral("coupon.php") });
    }

    const QString samples = dir.filePath(QStringLiteral("samples"));
    ASSERT_TRUE(QDir().mkpath(samples));
    {
        SiteRun sample = SiteRun::forOneWriter();
        sample.writeInto(SiteOutput::redirected(samples));
        ASSERT_TRUE(CouponFiles::writeSiteScript(sample));
    }
    EXPECT_TRUE(QFile::exists(samples + QStringLiteral("/coupon.php")));

    prefs.outputFolder.clear();
    EXPECT_FALSE(CouponFiles::writeSiteScript(SiteRun::forOneWriter()));
    EXPECT_EQ(
        testNotifier().messages, QStringList { QStringLiteral("The coupon file \"coupon.php\" could not be written") });
    QFile::remove(CouponFiles::listPath());
    shoppingcart.reset();
    prefs.reset();
}
