#include "model/SettingsTable.h"

#include "platform/FrameworkText.h"

#include <QStringView>

QString settingFromBool(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

bool settingToBool(const QString& s)
{
    return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString settingFromInt(int i)
{
    return QString::number(i);
}

int settingToInt(const QString& s)
{
    // The framework's reading of a number at the start of a text, made a whole number.
    return fw::valInt(s);
}

namespace {

// Length of "&" + ("amp;")* + "lt;" + closing.mid(1) at position i of s, 0 when it does not stand there; the run
// of "amp;" is counted into ampCount. The closing tag's letters compare without regard to case, as the loader
// searches for it.
qsizetype escapedClosingAt(QStringView s, qsizetype i, QStringView closing, int* ampCount)
{
    if (i >= s.size() || s[i] != QLatin1Char('&'))
        return 0;
    qsizetype j = i + 1;
    int amps = 0;
    while (s.mid(j).startsWith(u"amp;")) {
        j += 4;
        ++amps;
    }
    if (!s.mid(j).startsWith(u"lt;"))
        return 0;
    j += 3;
    const QStringView rest = closing.mid(1);
    if (s.mid(j, rest.size()).compare(rest, Qt::CaseInsensitive) != 0 || s.size() - j < rest.size())
        return 0;
    if (ampCount)
        *ampCount = amps;
    return j + rest.size() - i;
}

} // namespace

// ---- Element values ------------------------------------------------------------------------------------------

QString escapeElementValue(const QString& tag, const QString& value)
{
    // Both texts that need escaping begin with a "<" or hold a ";", which no other character matches without regard
    // to case: most values hold neither, and are not searched for them.
    if (!value.contains(QLatin1Char('<')) && !value.contains(QLatin1Char(';')))
        return value;
    const QString closing = QStringLiteral("</") + tag + QLatin1Char('>');
    if (!value.contains(closing, Qt::CaseInsensitive)
        && !value.contains(QStringLiteral("lt;/") + tag + u'>', Qt::CaseInsensitive))
        return value;
    QString out;
    out.reserve(value.size() + 16);
    const QStringView v(value);
    qsizetype i = 0;
    while (i < v.size()) {
        if (v.mid(i, closing.size()).compare(closing, Qt::CaseInsensitive) == 0 && v.size() - i >= closing.size()) {
            out += QStringLiteral("&lt;");
            out += v.mid(i + 1, closing.size() - 1);
            i += closing.size();
        } else if (const qsizetype n = escapedClosingAt(v, i, closing, nullptr)) {
            out += QStringLiteral("&amp;");
            out += v.mid(i + 1, n - 1);
            i += n;
        } else {
            out += v[i];
            ++i;
        }
    }
    return out;
}

QString unescapeElementValue(const QString& tag, const QString& value)
{
    // Most values hold no ";" at all, and only one with "lt;/" in it can hold an escaped closing tag.
    if (!value.contains(QLatin1Char(';')) || !value.contains(QStringLiteral("lt;/") + tag + u'>', Qt::CaseInsensitive))
        return value;
    const QString closing = QStringLiteral("</") + tag + QLatin1Char('>');
    QString out;
    out.reserve(value.size());
    const QStringView v(value);
    qsizetype i = 0;
    while (i < v.size()) {
        int amps = 0;
        if (const qsizetype n = escapedClosingAt(v, i, closing, &amps)) {
            if (amps > 0) {
                out += QLatin1Char('&');
                out += v.mid(i + 5, n - 5); // one "amp;" less
            } else {
                out += QLatin1Char('<');
                out += v.mid(i + 4, n - 4); // the closing tag as it was spelled, after "&lt;"
            }
            i += n;
        } else {
            out += v[i];
            ++i;
        }
    }
    return out;
}

QString XMLCreateName(const QString& tag, const QString& value)
{
    QString element;
    fw::append(element, QLatin1Char('<'), tag, QLatin1Char('>'), escapeElementValue(tag, value), QLatin1String("</"),
        tag, QLatin1Char('>'));
    return element;
}
