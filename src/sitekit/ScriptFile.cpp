/*
 * Writes order scripts and their companion files through the run's SiteWriter, and recognises a
 * script by the marker near its start. The PHP path puts the marker ahead of the program, while
 * write() and writeInFolder() pass bytes on as given. Both of these report success without writing
 * when the run wants no order scripts.
 */
#include "sitekit/ScriptFile.h"

#include "sitekit/ProgramTemplate.h"

#include <QFile>

#include "model/Prefs.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"
#include "sitekit/SiteWriter.h"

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
    layout.block = true;
    return ProgramTemplate::fill(path, {}, layout).trimmed();
}

QString aspMarkerLine()
{
    // The apostrophe starts a VBScript comment, which ends at the closing "%>".
    return QStringLiteral("<% ' %1 %>\r").arg(QLatin1String(kMarker));
}

bool writePhp(const SiteRun& run, const QString& name, const ProgramTemplate::Code& program)
{
    return write(run, name, (phpMarkerLine() + program.text()).toUtf8(), true);
}

bool write(const SiteRun& run, const QString& name, const QByteArray& bytes, bool withCreatorType)
{
    // A demonstration folder (the ad hoc sample's) gets no order script: they carry the store's credentials.
    if (!run.orderScriptsWanted())
        return true;
    const SiteWriter writer = run.output();
    return withCreatorType
        ? writer.writeBytes(QString(), name, bytes, run.project().prefs.indexcreator, run.project().prefs.indextype1)
        : writer.writeBytes(QString(), name, bytes);
}

bool writeInFolder(const SiteRun& run, const QString& folder, const QString& name, const QByteArray& bytes)
{
    if (!run.orderScriptsWanted())
        return true;
    const SiteWriter writer = run.output();
    // The folder must exist first; if it cannot be made, the write is not tried and the result is
    // false.
    return writer.makeFolder(folder) && writer.writeBytes(folder, name, bytes);
}

namespace {

    // How much of a script's start is read for its marker.
    constexpr qint64 kMarkedHead = 400;

    bool marksScript(const QByteArray& head)
    {
        // The marker counts on the first line, or anywhere in the head when that line starts with
        // "<%@", since an ASP directive stands before it. A head without a newline, as with lines
        // ended by carriage returns, is treated as one line.
        const qsizetype lineEnd = head.indexOf('\n');
        const qsizetype at = head.indexOf(kMarker);
        return at >= 0 && (lineEnd < 0 || at < lineEnd || head.left(lineEnd).startsWith("<%@"));
    }

} // namespace

bool isMarked(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened counts as unmarked.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return marksScript(file.read(kMarkedHead));
}

bool isMarked(const SiteWriter& site, const QString& name)
{
    const std::optional<QByteArray> head = site.readStart(QString(), name, kMarkedHead);
    return head && marksScript(*head);
}

} // namespace ScriptFile
