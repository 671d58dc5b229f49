/*
 * Holds the single App object, puts its fields back to their values before start-up, and composes
 * version texts.
 */
#include "model/AppModule.h"

AppModule App;

void AppModule::reset()
{
    KCr.clear();
    kBreak.clear();
    quick = 0;
    CurrentVersionKVR.clear();
    ZQVersion.clear();
    PromptSave = false;
    RecentItems.Clear();
    RecentItems.setLimit(0);
    tempfolders.clear();
}

QString makeVersionText(int major, int minor, int third, const QString& stage, int nonRelease)
{
    // The suffix brings its own leading blank besides the one always added below: two blanks
    // before "Beta 4", one trailing blank without a stage.
    QString suffix;
    if (stage.compare(QLatin1String("alpha"), Qt::CaseInsensitive) == 0)
        suffix = QStringLiteral(" Alpha ") + QString::number(nonRelease);
    else if (stage.compare(QLatin1String("beta"), Qt::CaseInsensitive) == 0)
        suffix = QStringLiteral(" Beta ") + QString::number(nonRelease);
    return QString::number(major) + QLatin1Char('.') + QString::number(minor) + QLatin1Char('.')
        + QString::number(third) + QLatin1Char(' ') + suffix;
}
