#include "sitekit/ScriptFile.h"

#include "sitekit/ProgramTemplate.h"

#include <QFile>

#include "model/Prefs.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteWriter.h"
#include "sitekit/ShoppingcartFrontEnd.h"

namespace ScriptFile {

QString phpMarkerLine()
{
    return QStringLiteral("<?php /* %1 */ ?>\n").arg(QLatin1String(kMarker));
}

QString dataFolderBlankPage()
{
    return ProgramTemplate::text(QStringLiteral("orderscripts/orderdata-index.html"));
}

ProgramTemplate::Code phpRoutines(const QString& path)
{
    ProgramTemplate::Layout layout;
    layout.phpBlock = true;
    return ProgramTemplate::fill(path, {}, layout).trimmed();
}

QString aspMarkerLine()
{
    return QStringLiteral("<% ' %1 %>\r").arg(QLatin1String(kMarker));
}

bool write(const QString& name, const QByteArray& bytes, bool withCreatorType)
{
    // A demonstration folder (the ad hoc sample's) gets no order script: they carry the store's credentials.
    if (!siteOrderScriptsWanted())
        return true;
    const SiteWriter writer(ShoppingcartFrontEnd.context().outputFolder);
    return withCreatorType
        ? writer.writeBytes(QString(), name, bytes, project().prefs.indexcreator, project().prefs.indextype1)
        : writer.writeBytes(QString(), name, bytes);
}

bool writeInFolder(const QString& folder, const QString& name, const QByteArray& bytes)
{
    if (!siteOrderScriptsWanted())
        return true;
    const SiteWriter writer(ShoppingcartFrontEnd.context().outputFolder);
    return writer.makeFolder(folder) && writer.writeBytes(folder, name, bytes);
}

bool isMarked(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(400);
    const qsizetype lineEnd = head.indexOf('\n');
    const qsizetype at = head.indexOf(kMarker);
    return at >= 0 && (lineEnd < 0 || at < lineEnd || head.left(lineEnd).startsWith("<%@"));
}

} // namespace ScriptFile
