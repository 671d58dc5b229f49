/*
 * Reads version texts and a tagged reply, and decides whether an offered version is newer than the
 * running one. UpdateOffer::parse cuts the reply into raw texts with StripTags; they become
 * numbers only when releaseIsNewer or betaIsNewer asks, through VersionNumber::parse and
 * compareVersions.
 */
#include "model/UpdateOffer.h"

#include <QRegularExpression>

#include <tuple>

VersionNumber VersionNumber::parse(const QString& text)
{
    // Anchored at the start only, so text after the version is ignored. "5.1.3 beta 2" gives 5, 1,
    // 3, stage 1, preRelease 2.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d+)(?:\.(\d+))?(?:\.(\d+))?\s*(?:(alpha|beta)\s*(\d*))?)"),
        QRegularExpression::CaseInsensitiveOption);
    VersionNumber v;
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return v;
    v.valid = true;
    v.major = m.captured(1).toInt();
    // A part that is absent is captured as empty text and toInt makes it 0, so "5" equals "5.0.0".
    v.minor = m.captured(2).toInt();
    v.fix = m.captured(3).toInt();
    const QString stage = m.captured(4).toLower();
    if (!stage.isEmpty()) {
        v.stage = stage == QLatin1String("alpha") ? 0 : 1;
        v.preRelease = m.captured(5).toInt();
    }
    return v;
}

int compareVersions(const VersionNumber& a, const VersionNumber& b)
{
    if (a.valid != b.valid)
        return a.valid ? 1 : -1;
    // Tuples compare left to right. With stage ahead of preRelease, 5.1.3 beta 2 (5,1,3,1,2) sorts
    // below the final 5.1.3 (5,1,3,2,0).
    const auto key = [](const VersionNumber& v) { return std::tuple(v.major, v.minor, v.fix, v.stage, v.preRelease); };
    if (key(a) < key(b))
        return -1;
    return key(a) == key(b) ? 0 : 1;
}

QString StripTags(const QString& reply, const QString& name)
{
    // The brackets are part of the search, so "version" does not match inside "<beta version>".
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const qsizetype at = reply.indexOf(open, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const qsizetype start = at + open.size();
    const qsizetype nextOpen = reply.indexOf(open, start, Qt::CaseInsensitive);
    QString piece = reply.mid(start, nextOpen < 0 ? -1 : nextOpen - start);
    const qsizetype close = piece.indexOf(QStringLiteral("</") + name + QLatin1Char('>'), 0, Qt::CaseInsensitive);
    if (close >= 0)
        piece.truncate(close);
    return piece.trimmed();
}

UpdateOffer UpdateOffer::parse(const QString& reply)
{
    UpdateOffer offer;
    offer.VersionData = StripTags(reply, QStringLiteral("version"));
    offer.DownloadURL = StripTags(reply, QStringLiteral("OSX"));
    offer.httpURL = StripTags(reply, QStringLiteral("URL"));
    offer.ChangesData = StripTags(reply, QStringLiteral("changes"));
    offer.bVersionData = StripTags(reply, QStringLiteral("beta version"));
    offer.bhttpURL = StripTags(reply, QStringLiteral("beta URL"));
    offer.bDownloadURL = StripTags(reply, QStringLiteral("beta OSX"));
    offer.bChangesData = StripTags(reply, QStringLiteral("beta changes"));
    return offer;
}

namespace {

bool newer(const QString& offered, const QString& running)
{
    const VersionNumber o = VersionNumber::parse(offered);
    // An unreadable offer is never newer, while an unreadable running version loses to a readable
    // offer.
    return o.valid && compareVersions(o, VersionNumber::parse(running)) > 0;
}

} // namespace

bool UpdateOffer::releaseIsNewer(const QString& running) const
{
    return newer(VersionData, running);
}

bool UpdateOffer::betaIsNewer(const QString& running) const
{
    return newer(bVersionData, running);
}
