#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QTimer;

/**
 * Posts an HTML form (application/x-www-form-urlencoded, UTF-8, a blank written as "+") to the maker's web server
 * and hands the outcome to a function on the event loop. The update check and the feedback form share it.
 *
 * Only https addresses are posted to; plain http only to a loopback host, so that tests can answer from a local
 * stand-in. A post that cannot connect within the connect limit or finish within the total limit is given up.
 * One post at a time: while one is under way post() refuses another.
 */
class FormPoster : public QObject {
public:
    using Fields = QList<QPair<QString, QString>>;

    struct Result {
        enum class Outcome {
            Answered, // a reply with a 2xx status
            HttpError, // a reply with another status
            NoConnection, // refused, no such host, no network
            TimedOut,
            Refused, // the address is not one this program posts to
        };
        Outcome outcome = Outcome::NoConnection;
        int status = 0;
        QByteArray body;
    };

    explicit FormPoster(QObject* parent = nullptr);
    ~FormPoster() override;

    // Starts the post; `done` runs once, later, with the outcome. False, and `done` never runs, when a post is
    // already under way or the address is refused (an address that is neither https nor http to a loopback host).
    bool post(const QUrl& url, const Fields& fields, std::function<void(const Result&)> done);
    bool busy() const { return m_reply != nullptr; }
    // Ends a post under way without calling its function.
    void cancel();

    void setTimeouts(int connectMs, int totalMs);

    static bool allowedAddress(const QUrl& url);
    static QByteArray encode(const Fields& fields);

private:
    void finish(Result::Outcome forced);

    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer* m_connectTimer;
    QTimer* m_totalTimer;
    std::function<void(const Result&)> m_done;
    int m_connectMs = 15000;
    int m_totalMs = 60000;
};
