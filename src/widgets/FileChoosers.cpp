/*
 * Asks the user for a folder, a file to open or a file to save, and gives back the path or an
 * empty string. The choosers set up a dialog on the stack over the active window and hand it to
 * chosenPath, which blocks until the user answers. Callers get the choosers through
 * fileChoosers(), which setFileChoosers redirects for the whole process.
 */
#include "widgets/FileChoosers.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Where a chooser opens: the folder it was given, or the user's Pictures (else home) folder when it names none.
QString startIn(const QString& folder)
{
    // A path that does not name an existing folder is treated like an empty one.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // writableLocation can name a folder that does not exist, hence the second isDir test.
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

// Shows the dialog; the path the user chose, "" when cancelled.
QString chosenPath(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString FileChoosers::chooseFolder(const QString& title, const QString& acceptCaption, const QString& startFolder)
{
    QFileDialog dialog(QApplication::activeWindow(), title, startIn(startFolder));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!acceptCaption.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, acceptCaption);
    return chosenPath(dialog);
}

QString FileChoosers::chooseOpenFile(const QString& title, const QString& startFolder, const QStringList& nameFilters)
{
    QFileDialog dialog(QApplication::activeWindow(), title, startIn(startFolder));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
    return chosenPath(dialog);
}

QString FileChoosers::chooseSaveFile(const QString& title, const QString& proposedPath, const QStringList& nameFilters)
{
    // A proposed bare name is put in the start folder.
    QFileDialog dialog(QApplication::activeWindow(), title,
        QFileInfo(proposedPath).isAbsolute() ? QFileInfo(proposedPath).path() : startIn(QString()));
    // The file mode stays at its default, AnyFile, so a name that does not exist yet can be
    // chosen.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
    if (!proposedPath.isEmpty())
        dialog.selectFile(proposedPath);
    return chosenPath(dialog);
}

namespace {
FileChoosers* g_installed = nullptr;
}

FileChoosers& fileChoosers()
{
    static FileChoosers platform;
    return g_installed ? *g_installed : platform;
}

void setFileChoosers(FileChoosers* choosers)
{
    // Only the pointer is kept, so the object must live until nullptr or another one is installed.
    g_installed = choosers;
}
