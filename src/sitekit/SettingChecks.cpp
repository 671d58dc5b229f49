#include "sitekit/SettingChecks.h"

#include <QRegularExpression>

namespace SettingChecks {

namespace {

    bool hasControlCharacter(const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar(0x2028) || c == QChar(0x2029))
                return true;
        }
        return false;
    }

} // namespace

bool isOneAddress(const QString& text)
{
    if (hasControlCharacter(text) || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char(';')))
        return false;
    // Mail programs read blank-separated addresses as a list, so the address itself (within "<...>" after a
    // name) holds no blank.
    QString address = text.trimmed();
    if (address.endsWith(QLatin1Char('>'))) {
        const qsizetype open = address.lastIndexOf(QLatin1Char('<'));
        if (open >= 0)
            address = address.mid(open + 1, address.size() - open - 2);
    }
    return !address.contains(QLatin1Char(' '));
}

bool isWebAddress(const QString& text)
{
    if (text.isEmpty() || hasControlCharacter(text))
        return false;
    for (const char c : { '"', '\'', '<', '>', ' ', '\\', '`' }) {
        if (text.contains(QLatin1Char(c)))
            return false;
    }
    static const QRegularExpression absolute(
        QStringLiteral("^https?://[^/?#]+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (absolute.match(text).hasMatch())
        return true;
    // A relative address has no scheme and does not start with "//" (which would name another host).
    return !scheme.match(text).hasMatch() && !text.startsWith(QLatin1String("//"));
}

bool isServerPath(const QString& text)
{
    if (hasControlCharacter(text) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\'')))
        return false;
    static const QRegularExpression windows(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return text.startsWith(QLatin1Char('/')) || windows.match(text).hasMatch();
}

} // namespace SettingChecks
