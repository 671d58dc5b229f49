#include "project/ProjectCommands.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "platform/AppPaths.h"
#include "platform/FileCopy.h"
#include "platform/OutputFolder.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "project/ProjectUi.h"
#include "project/RecentItemsFile.h"
#include "project/ShopletFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct CurrentFile {
    QString file;
    QString path;
    QString name;

    static CurrentFile get() { return { prefs.AlbumFile, prefs.albumFilePath, prefs.albumname }; }
    void set() const
    {
        prefs.AlbumFile = file;
        prefs.albumFilePath = path;
        prefs.albumname = name;
    }
};

// The open file when it could not be read whole as it was loaded, and what was lost; "" otherwise.
struct DamagedFile {
    QString file;
    OpenFileLoss loss = OpenFileLoss::None;
};

DamagedFile& damagedFile()
{
    static DamagedFile file;
    return file;
}

// Whether a Save may write over target: always, unless target is the open file that could not be read whole when it
// was loaded and the user does not say so.
bool mayWriteOverOpenFile(const QString& target)
{
    const DamagedFile& damaged = damagedFile();
    if (damaged.file.isEmpty() || QFileInfo(target).absoluteFilePath() != QFileInfo(damaged.file).absoluteFilePath())
        return true;
    const qsizetype count = prefs.products.size();
    const QString question = damaged.loss == OpenFileLoss::Products
        ? QStringLiteral("The project file \"%1\" was cut off when it was opened: it holds products that could not be "
                         "read, and a Save replaces it with the %2 that %3 open. Save over it?")
              .arg(PathCodec::fileName(damaged.file),
                  count == 1 ? QStringLiteral("1 product") : QStringLiteral("%1 products").arg(count),
                  count == 1 ? QStringLiteral("is") : QStringLiteral("are"))
        : QStringLiteral("The project file \"%1\" was damaged when it was opened: it holds text that could not be "
                         "read, and a Save replaces it with the project that is open. Save over it?")
              .arg(PathCodec::fileName(damaged.file));
    const Notifier::Answer answer = notifier().ask(question, { Notifier::Answer::Cancel, Notifier::Answer::Save });
    return answer == Notifier::Answer::Save;
}

// Cancel is the default answer: a key pressed by mistake neither drops the changes nor starts a save.
Notifier::Answer askToSaveChanges()
{
    return notifier().ask(QStringLiteral("Do you want to save the changes to your Shoplet?"),
        { Notifier::Answer::Cancel, Notifier::Answer::Save, Notifier::Answer::DontSave });
}

// The project is tied to no file any more ("untitled"): the next Save asks for a name.
void forgetOpenFile()
{
    prefs.albumname = QStringLiteral("untitled");
    prefs.AlbumFile.clear();
    prefs.albumFilePath.clear();
    markOpenFileLoss(OpenFileLoss::None);
}

} // namespace

void markOpenFileLoss(OpenFileLoss loss)
{
    damagedFile()
        = loss == OpenFileLoss::None ? DamagedFile() : DamagedFile { PathCodec::toNative(prefs.AlbumFile), loss };
}

QString mainPrefsFile()
{
    return AppPaths::userDataFile(QStringLiteral("main_prefs"));
}

bool writeProjectText(const QString& path, const QString& text, QString* error)
{
    if (path.isEmpty())
        return false;
    return writeFileReplacing(path, (text + QLatin1Char('\n')).toUtf8(), error);
}

QString projectNotSavedMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Your Shoplet could not be saved as \"%1\": %2.")
        .arg(QDir::toNativeSeparators(path), reason.isEmpty() ? QStringLiteral("the reason is unknown") : reason);
}

void MenuNewKVR()
{
    try {
        if (prefs.products.isEmpty())
            return;
        // One question: a changed project is offered for saving, and that answer is the choice to go on; only a
        // project with nothing to lose gets the plain "are you sure".
        projectUi().storeTypedFields();
        if (projectChanged()) {
            const Notifier::Answer answer = askToSaveChanges();
            if (answer == Notifier::Answer::Save) {
                MenuSaveKVR();
                if (projectChanged())
                    return;
            } else if (answer != Notifier::Answer::DontSave) {
                return;
            }
        } else {
            App.PromptSave = false;
            App.PromptSave = !projectUi().confirmNewShoplet();
            if (App.PromptSave)
                return;
        }
        prefs.products.clear();
        prefs.RollList.clear();
        forgetOpenFile();
        projectUi().clearProductFields();
        projectUi().refreshProductList();
        markProjectUnchanged();
    } catch (...) {
        notifier().message(QStringLiteral("Error in New Document Button"));
    }
}

void MenuSaveKVR()
{
    try {
        const QString name = fw::trim(prefs.albumname);
        if (name.isEmpty() || fw::equals(name, QStringLiteral("untitled")))
            PrefsSaveAllXML();
        else
            PrefsSaveAllXML1(false);
        SaveRecentItems();
    } catch (...) {
        notifier().message(QStringLiteral("Error in menusaveKVR"));
    }
}

void MenuLoadKVR()
{
    try {
        PrefsLoadAllXML();
        SaveRecentItems();
    } catch (...) {
        notifier().message(QStringLiteral("Error in FileLoad menu"));
    }
}

bool PrefsSaveAllXML()
{
    const CurrentFile before = CurrentFile::get();
    try {
        const QString chosen = projectUi().chooseSaveFile(QStringLiteral("Save your Shoplet"),
            QStringLiteral("Enter a name for your Shoplet"), QStringLiteral("newShoplet.txt"), true);
        if (chosen.isEmpty())
            return false;
        // The file's own name and path are part of what is written, so it becomes the open file first; it stays
        // so only when the project is really there.
        const QString full = Prefs::GetFullPath(chosen);
        CurrentFile { full, full, QFileInfo(full).fileName() }.set();
        const auto text = buildShopletText();
        if (!text) {
            before.set();
            return false;
        }
        if (QString error; !writeProjectText(full, *text, &error)) {
            before.set();
            notifier().message(projectNotSavedMessage(full, error));
            return false;
        }
        // A file saved under a new name is one the user will want to open again, as after a plain Save.
        App.RecentItems.Add(full);
        markProjectUnchanged();
        markOpenFileLoss(OpenFileLoss::None);
        return true;
    } catch (...) {
        before.set();
        notifier().message(QStringLiteral("Error in SavePref Prefs"));
        return false;
    }
}

namespace {

constexpr char kProjectCopyName[] = "shoplet.xml";

// Enters target in the recent items and writes the whole project's text there with write(text, &error): its message
// when that fails.
template <class Write> bool saveShopletText(const QString& target, Write write)
{
    App.RecentItems.Add(target);
    const auto text = buildShopletText();
    if (!text)
        return false;
    QString error;
    if (!write(*text, &error)) {
        notifier().message(projectNotSavedMessage(target, error));
        return false;
    }
    return true;
}

// Refreshes the project copy in the output folder: only a non-empty "shoplet.xml" that is a plain file of the folder
// already, looked at and written through the folder's descriptor. A link there may have come with the folder from
// someone else, and writing through it would replace whatever it points to.
bool refreshProjectCopy(const OutputFolder* held)
{
    if (prefs.outputFolder.isEmpty())
        return false;
    // A folder that is no full path would be taken from wherever the program was started: it is none.
    const QString folder = PathCodec::toNative(prefs.outputFolder);
    if (!PathCodec::isPosix(folder))
        return false;
    std::shared_ptr<const OutputFolder> opened;
    if (!held) {
        opened = OutputFolder::open(folder);
        held = opened.get();
    }
    if (!held)
        return false;
    const QString target = held->pathOf(QStringLiteral("shoplet.xml"));
    struct stat st { };
    if (::fstatat(held->descriptor(), kProjectCopyName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISLNK(st.st_mode)) {
        notifier().message(QStringLiteral("The copy of your Shoplet in the output folder was not "
                                          "refreshed: \"%1\" is a link, not a file of the folder.")
                               .arg(QDir::toNativeSeparators(target)));
        return false;
    }
    if (!S_ISREG(st.st_mode) || st.st_size <= 0)
        return false;
    return saveShopletText(target, [held](const QString& text, QString* error) {
        return writeFileReplacingBeneath(
            *held, QLatin1String(kProjectCopyName), (text + QLatin1Char('\n')).toUtf8(), error);
    });
}

} // namespace

bool PrefsSaveAllXML1(bool copy, const OutputFolder* output)
{
    try {
        if (copy)
            return refreshProjectCopy(output);
        QString target = prefs.AlbumFile;
        if (target.isEmpty() || !QFileInfo::exists(target))
            target = PathCodec::toNative(prefs.albumFilePath);
        if (target.isEmpty())
            return PrefsSaveAllXML();
        if (!mayWriteOverOpenFile(target))
            return false;
        if (!saveShopletText(target,
                [&target](const QString& text, QString* error) { return writeProjectText(target, text, error); }))
            return false;
        markProjectUnchanged();
        markOpenFileLoss(OpenFileLoss::None);
        return true;
    } catch (...) {
        notifier().message(QStringLiteral("Error in SavePref Prefs1"));
        return false;
    }
}

bool PrefsLoadAllXML()
{
    try {
        const QString chosen = projectUi().chooseOpenFile();
        if (chosen.isEmpty() || !QFileInfo::exists(chosen)) {
            projectNotReplaced();
            return false;
        }
        const ProjectSnapshot before = ProjectSnapshot::take();
        prefs.products.clear();
        if (PrefsLoadAllXML1(chosen))
            return true;
        before.restore();
        projectNotReplaced();
        return false;
    } catch (...) {
        notifier().message(QStringLiteral("Error in Load Prefs XML"));
        projectNotReplaced();
        return false;
    }
}

bool CreatePrefs()
{
    try {
        const auto text = buildSettingsSection();
        if (!text)
            return false;
        if (!writeProjectText(mainPrefsFile(), *text)) {
            notifier().message(QStringLiteral("Error in Create Prefs"));
            return false;
        }
        return true;
    } catch (...) {
        notifier().message(QStringLiteral("Error in Create Prefs"));
        return false;
    }
}

namespace {

// What a Save writes, in a form that compares cheaply: the settings section as text, and what the product section is
// made of (the product list, the output folder and the start number of its roll header) as values. The product
// section writes each value escaped one to one, so equal values are an equal text; and a list copied here shares its
// data with the program's until an edit changes it, so an untouched list compares at once, whatever its length.
struct ProjectState {
    std::optional<QString> settings;
    QString outputFolder;
    int startNumber = 0;
    QList<Product> products;

    static ProjectState now()
    {
        return { buildSettingsSection(), prefs.outputFolder, prefs.StartNUmber, prefs.products };
    }
    bool operator==(const ProjectState&) const = default;
};

ProjectState& unchangedProject()
{
    static ProjectState state;
    return state;
}

// The project the user chose not to save, while the command that was to replace it runs: what was unchanged before
// (baseline) and the project as it was dropped.
struct DroppedProject {
    ProjectState baseline;
    ProjectState dropped;
};

std::optional<DroppedProject>& droppedProject()
{
    static std::optional<DroppedProject> project;
    return project;
}

} // namespace

void markProjectUnchanged()
{
    droppedProject().reset();
    unchangedProject() = ProjectState::now();
    projectUi().projectMarkedUnchanged();
}

void markProjectUnchangedAsStored(const QList<Product>& storedProducts)
{
    droppedProject().reset();
    unchangedProject() = ProjectState::now();
    unchangedProject().products = storedProducts;
    projectUi().projectMarkedUnchanged();
}

void projectNotReplaced()
{
    // Only the project that was dropped gets its changes back, once it is in hand again (a command may try several
    // projects before it gives up); any save or load in between has ended the record.
    std::optional<DroppedProject>& dropped = droppedProject();
    if (!dropped || !(ProjectState::now() == dropped->dropped))
        return;
    unchangedProject() = dropped->baseline;
    dropped.reset();
    projectUi().projectMarkedUnchanged();
}

bool projectChanged()
{
    return !(ProjectState::now() == unchangedProject());
}

bool saveChangesFirst()
{
    projectUi().storeTypedFields();
    if (!projectChanged())
        return true;
    const Notifier::Answer answer = askToSaveChanges();
    if (answer == Notifier::Answer::DontSave) {
        // Asked once: the command that follows does not ask again. Should it not replace the project after all,
        // projectNotReplaced takes this back.
        const ProjectState baseline = unchangedProject();
        markProjectUnchanged();
        droppedProject() = DroppedProject { baseline, unchangedProject() };
        return true;
    }
    if (answer != Notifier::Answer::Save)
        return false;
    MenuSaveKVR();
    return !projectChanged();
}

void FileRestoreDefaults_Action()
{
    prefs.products.clear();
    prefs.RollList.clear();
    // As after New: the emptied project is no longer the one of its file, so that a Save asks for a name instead of
    // writing a project without products over the file.
    forgetOpenFile();
    projectUi().refreshProductList();
    prefs.BGIMagePath.clear();
    QFile::remove(mainPrefsFile());
    markProjectUnchanged();
}

QString restoreDefaultsNotice(const QString& untiedFile)
{
    QString text = QStringLiteral(
        "The factory defaults apply from the next start of Kestrix Tarvel, which no longer reads your own defaults "
        "(\"main_prefs\"). Until then the settings of the open project stay as they are; its products and its "
        "background picture are cleared now.");
    if (!untiedFile.isEmpty()) {
        text += QStringLiteral(" The project is untitled now: \"%1\" stays as it was saved, and Save asks for a "
                               "new name.")
                    .arg(untiedFile);
    }
    return text;
}
