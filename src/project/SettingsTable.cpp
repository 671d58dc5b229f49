#include <limits>
#include "project/SettingsTable.h"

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
    // A leading number, as the framework reads it: blanks first, a sign, digits; anything else ends it.
    qsizetype i = 0;
    while (i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        negative = s[i++] == QLatin1Char('-');
    qint64 n = 0;
    for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i) {
        n = n * 10 + (s[i].unicode() - '0');
        if (n > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(negative ? -n : n);
}
