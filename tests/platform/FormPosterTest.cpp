/*
 * Posts forms to a small PHP server on this machine and checks both what the server received and
 * what the poster reported. The fixture writes the router script into a temporary folder and
 * starts the server there; the script saves each request as JSON, which posted() reads back.
 * postAndWait() turns the callback into a plain return value by running an event loop. The address
 * rule is tested without the fixture, since it needs no server.
 */
#include "platform/FormPoster.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/PhpServer.h"
#include "support/QtPrinters.h"
#include "support/RequirePeer.h"

namespace {

using Outcome = FormPoster::Result::Outcome;

// A stand-in that answers by the path: /ok (200), /missing (404), /broken (500), /slow (never in time); each post's
// fields are kept in posted.json.
const char kRouter[] = R"php(<?php
$path = parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH);
file_put_contents(__DIR__ . '/posted.json', json_encode(['post' => $_POST, 'type' => $_SERVER['CONTENT_TYPE'] ?? '',
    'raw' => file_get_contents('php://input')]));
if ($path === '/missing') { http_response_code(404); echo 'no such page'; return true; }
if ($path === '/broken') { http_response_code(500); echo 'trouble'; return true; }
if ($path === '/slow') { sleep(5); }
echo 'thanks';
return true;
)php";

// Both timers and network replies need a running event loop, so the wait is a nested QEventLoop
// rather than a sleep.
FormPoster::Result postAndWait(FormPoster& poster, const QUrl& url, const FormPoster::Fields& fields)
{
    FormPoster::Result got;
    bool done = false;
    QEventLoop loop;
    const bool started = poster.post(url, fields, [&](const FormPoster::Result& r) {
        got = r;
        done = true;
        loop.quit();
    });
    EXPECT_TRUE(started);
    // If the callback has already run inside post(), its quit() came before exec() and had no
    // effect; entering the loop then would wait the full 20 seconds. The done flag prevents that.
    if (started && !done) {
        // Upper limit so that a lost callback fails the test instead of hanging it. It lies well
        // above the timeouts that the tests set.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_TRUE(done);
    return got;
}

class FormPosterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
        ASSERT_TRUE(m_dir.isValid());
        QFile router(m_dir.filePath(QStringLiteral("router.php")));
        ASSERT_TRUE(router.open(QIODevice::WriteOnly));
        router.write(kRouter);
        // Closing flushes the script to disk before the server is started with it.
        router.close();
        KX_REQUIRE_PEER(m_server.start(m_dir.path(), { router.fileName(), {}, {} }), "php -S");
    }
    QJsonObject posted() const
    {
        QFile file(m_dir.filePath(QStringLiteral("posted.json")));
        // A missing or unreadable file gives an empty object, so the checks on its values fail
        // with a readable difference instead of a crash.
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }
    QUrl at(const char* path) const { return QUrl(m_server.base() + QLatin1String(path)); }

    // Declared before the server so that it is destroyed after it: members go in reverse order,
    // and the folder must outlast the server running in it.
    QTemporaryDir m_dir;
    PhpServer m_server;
};

} // namespace

TEST_F(FormPosterTest, FieldsArriveAsTheFormSentThem)
{
    FormPoster poster;
    // The name value holds the characters that have a meaning in a form body, & and =, besides
    // quotes, spaces and a letter beyond ASCII. If one were sent unescaped, PHP would split or
    // change the field.
    const FormPoster::Result r = postAndWait(poster, at("/ok"),
        { { QStringLiteral("name"), QStringLiteral("Zoë & Co = \"us\"") },
            { QStringLiteral("comment"), QStringLiteral("two words\nsecond line") },
            { QStringLiteral("empty"), QString() } });
    EXPECT_EQ(r.outcome, Outcome::Answered);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, QByteArray("thanks"));
    const QJsonObject got = posted();
    EXPECT_EQ(got.value(QStringLiteral("type")).toString(), QStringLiteral("application/x-www-form-urlencoded"));
    const QJsonObject post = got.value(QStringLiteral("post")).toObject();
    EXPECT_EQ(post.value(QStringLiteral("name")).toString(), QStringLiteral("Zoë & Co = \"us\""));
    EXPECT_EQ(post.value(QStringLiteral("comment")).toString(), QStringLiteral("two words\nsecond line"));
    EXPECT_EQ(post.value(QStringLiteral("empty")).toString(), QString());
    // Checks the encoding itself and not only PHP's decoding: a space is sent as + and the line
    // feed as %0A, with no carriage return added.
    EXPECT_TRUE(got.value(QStringLiteral("raw")).toString().contains(QStringLiteral("comment=two+words%0A")));
}

TEST_F(FormPosterTest, FailuresAreReportedAsSuch)
{
    FormPoster poster;
    // Both limits, in milliseconds, lie below the 5 seconds that /slow sleeps, so that case must
    // end by timeout, with status 0 because no answer came.
    poster.setTimeouts(2000, 1500);
    struct Case {
        const char* path;
        Outcome outcome;
        int status;
    };
    const Case cases[] = {
        { "/missing", Outcome::HttpError, 404 },
        { "/broken", Outcome::HttpError, 500 },
        { "/slow", Outcome::TimedOut, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FormPoster::Result r = postAndWait(poster, at(c.path), { { QStringLiteral("a"), QStringLiteral("b") } });
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.status, c.status);
    }
    // A port that nobody listens on.
    QTcpServer probe;
    // Port 0 lets the system pick a free port. Once the probe is closed, a connection to that
    // number is refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closed = probe.serverPort();
    probe.close();
    const FormPoster::Result refused
        = postAndWait(poster, QUrl(QStringLiteral("http://127.0.0.1:%1/ok").arg(closed)), {});
    EXPECT_EQ(refused.outcome, Outcome::NoConnection);
}

TEST_F(FormPosterTest, OnePostAtATime)
{
    FormPoster poster;
    poster.setTimeouts(2000, 1500);
    int calls = 0;
    ASSERT_TRUE(poster.post(at("/slow"), {}, [&](const FormPoster::Result&) { ++calls; }));
    EXPECT_TRUE(poster.busy());
    // The second post is refused while the first is running. Its callback raises the same counter,
    // so the final check for zero covers both posts.
    EXPECT_FALSE(poster.post(at("/ok"), {}, [&](const FormPoster::Result&) { ++calls; }));
    poster.cancel();
    EXPECT_FALSE(poster.busy());
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    // Callbacks can arrive only while events are processed, so the loop runs for 300 ms to give a
    // late one the chance to be counted.
    loop.exec();
    EXPECT_EQ(calls, 0); // a cancelled post reports nothing
}

TEST(FormPosterAddress, OnlyHttpsOrLoopbackHttp)
{
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        { "https://www.example.com/ver/update.php", true },
        { "http://127.0.0.1:8080/ver/update.php", true },
        { "http://localhost/ver/update.php", true },
        { "http://[::1]:99/x", true },
        { "http://www.example.com/ver/update.php", false },
        { "http://10.0.0.1/x", false },
        { "ftp://127.0.0.1/x", false },
        { "file:///etc/passwd", false },
        { "https:///nohost", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(FormPoster::allowedAddress(QUrl(QString::fromLatin1(c.url))), c.allowed);
    }
    FormPoster poster;
    // post() must apply the same rule itself and return false, without relying on the caller to
    // ask allowedAddress() first.
    EXPECT_FALSE(poster.post(QUrl(QStringLiteral("http://www.example.com/x")), {}, [](const FormPoster::Result&) {}));
}
