/*
 * Sends one form at a time as an HTTP POST and hands the result to a function through the event
 * loop. A post starts two timers beside the reply; whichever of the three ends first reaches
 * finish(), which clears m_reply so that a later signal finds nothing to do. cancel() takes down
 * the same state without calling the function.
 */
#include "platform/FormPoster.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

FormPoster::FormPoster(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_connectTimer(new QTimer(this))
    , m_totalTimer(new QTimer(this))
{
    m_connectTimer->setSingleShot(true);
    m_totalTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, [this] { finish(Result::Outcome::TimedOut); });
    connect(m_totalTimer, &QTimer::timeout, this, [this] { finish(Result::Outcome::TimedOut); });
}

FormPoster::~FormPoster()
{
    cancel();
}

void FormPoster::setTimeouts(int connectMs, int totalMs)
{
    m_connectMs = connectMs;
    m_totalMs = totalMs;
}

bool FormPoster::allowedAddress(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

QByteArray FormPoster::encode(const Fields& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Spaces are spared from percent-encoding so that they can become plus signs; a plus in
        // the text is already %2B by then. "a b+c" gives "a+b%2Bc".
        body += QUrl::toPercentEncoding(name, " ").replace(' ', '+');
        body += '=';
        body += QUrl::toPercentEncoding(value, " ").replace(' ', '+');
    }
    return body;
}

bool FormPoster::post(const QUrl& url, const Fields& fields, std::function<void(const Result&)> done)
{
    // A refused post returns false and never calls done.
    if (busy() || !allowedAddress(url))
        return false;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // Certificates are checked as Qt does by default; a redirect may not leave https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_done = std::move(done);
    m_reply = m_manager->post(request, encode(fields));
    // Once the request is out or headers arrive, only the total limit still runs.
    connect(m_reply, &QNetworkReply::requestSent, m_connectTimer, &QTimer::stop);
    connect(m_reply, &QNetworkReply::metaDataChanged, m_connectTimer, &QTimer::stop);
    connect(m_reply, &QNetworkReply::finished, this, [this] { finish(Result::Outcome::Answered); });
    m_connectTimer->start(m_connectMs);
    m_totalTimer->start(m_totalMs);
    return true;
}

void FormPoster::cancel()
{
    m_connectTimer->stop();
    m_totalTimer->stop();
    m_done = nullptr;
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        // abort() can emit finished at once, so the reply is cut off from this object first.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void FormPoster::finish(Result::Outcome forced)
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    m_connectTimer->stop();
    m_totalTimer->stop();
    reply->disconnect(this);

    Result result;
    if (forced == Result::Outcome::TimedOut) {
        reply->abort();
        result.outcome = Result::Outcome::TimedOut;
    } else {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
        // The status is 0 when no HTTP answer came, which ends as NoConnection; a 404 ends as
        // HttpError.
        if (result.status >= 200 && result.status < 300)
            result.outcome = Result::Outcome::Answered;
        else if (result.status > 0)
            result.outcome = Result::Outcome::HttpError;
        else
            result.outcome = Result::Outcome::NoConnection;
    }
    reply->deleteLater();
    // The function may start the next post, so the poster is free before it runs.
    auto done = std::move(m_done);
    // Emptied before the call, not after it, or a post started inside done would lose its own
    // function.
    m_done = nullptr;
    if (done)
        done(result);
}
