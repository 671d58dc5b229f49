#include "project/SettingsTable.h"

#include "platform/FrameworkText.h"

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
