// kestrix-devtool: developer commands that run the program's own code without its windows.
//
//   kestrix-devtool resave IN OUT   loads the project file IN with the program's loader and writes it to OUT with
//                                   the program's writer
//   kestrix-devtool build PROJECT OUTDIR
//                                   loads PROJECT, makes OUTDIR its output folder and builds the site as the Create
//                                   button does; non-zero when the build failed, stopped, showed any message or
//                                   met a program template that did not fit its values (each mismatch is said on
//                                   stderr as "kestrix-devtool: template problem: ...")
//   kestrix-devtool import FOLDER PROJECT [BASE]
//                                   loads the project file BASE when given (the settings the new project starts
//                                   with, e.g. scaled images and watermark), imports the image files of FOLDER as
//                                   the Add window's folder button does (file name in neither description) and
//                                   writes the project to PROJECT with the program's writer
//   kestrix-devtool adhoc PROJECT OUTDIR NUMBER NAME COST
//                                   loads PROJECT, makes OUTDIR its output folder and presses "Create My Button" of
//                                   the ad hoc cart maker for a cookie-cart item of that number, name and cost, as
//                                   the merchant would after a build; writes the project (which now records the
//                                   item) back to PROJECT and the button's body code to stdout
//   kestrix-devtool shoot NAME[.N] FILE [PROJECT]
//                                   loads PROJECT when given, opens the window NAME (its view N: page or tab N) on
//                                   the offscreen platform (or the one QT_QPA_PLATFORM names) and writes a PNG
//                                   picture of it to FILE; with no arguments past "shoot" it lists the windows
//
// Before the command, --threads N caps the threads that work on pictures (the build's picture pool and Qt's global
// pool; all cores when not given), --templates makes a build list the program templates it filled, one
// "template: PATH" line each on stdout (PATH relative to resources/site/), for the tests that check every template
// is filled by some store, and --yes answers Yes to the program's questions that offer it.
//
// The tool reads and writes the program's own per-user folders (coupon files, saved watermark setups, default
// folders), as the program does.
//
// Messages go to stderr; questions get their first answer (the program's default, Cancel where an answer would
// lose work), or Yes with --yes, and the missing-image folder chooser is cancelled. So a build into a folder that
// holds a site of another project stops there, with the question on stderr and status 1, unless --yes is given.
// The exit status is 0 when the command ran and showed no message, 1 when it showed one, 2 on wrong usage.

#include "Shoot.h"
#include "Windows.h"

#include "generator/CreateSite.h"
#include "imaging/ProductImageJob.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/StartupValues.h"
#include "platform/AppPaths.h"
#include "platform/Notifier.h"
#include "platform/Progress.h"
#include "project/FactoryDefaults.h"
#include "project/Main1.h"
#include "project/ProductCsv.h"
#include "project/ProjectCommands.h"
#include "project/ProjectUi.h"
#include "project/ShopletFile.h"
#include "settingsui/AdHocWin.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

int usage()
{
    std::fputs("usage: kestrix-devtool [--threads N] [--yes] resave IN OUT\n"
               "       kestrix-devtool [--threads N] [--yes] [--templates] build PROJECT OUTDIR\n"
               "       kestrix-devtool [--threads N] [--yes] import FOLDER PROJECT [BASE]\n"
               "       kestrix-devtool [--yes] csvimport CSV PROJECT [BASE]\n"
               "       kestrix-devtool adhoc PROJECT OUTDIR NUMBER NAME COST\n"
               "       kestrix-devtool shoot NAME[.N] FILE [PROJECT]\n"
               "       kestrix-devtool shoot   (lists the windows)\n"
               "  BASE: a project file whose settings the imported project starts with\n"
               "  --threads N: at most N threads work on pictures (default: all cores)\n"
               "  --templates: list the program templates the build filled (\"template: PATH\" lines)\n"
               "  --yes: answer Yes to questions (building into a folder that holds another project's site)\n",
        stderr);
    return 2;
}

bool isFileOrSay(const QString& path)
{
    if (QFileInfo(path).isFile())
        return true;
    std::fprintf(stderr, "kestrix-devtool: no such file: %s\n", qPrintable(path));
    return false;
}

// The values a start of the program gives before any project is read, then the project file when one is given.
// False when it did not load.
bool startWithProject(const QString& file)
{
    // As the program: the full set of picture readers is present, so the import takes every picture kind.
    App.quick = 1;
    App.KCr = QStringLiteral("\r");
    App.kBreak = QStringLiteral(":");
    applyBuiltInValues();
    CreateLoadSettingXMLDefault();
    prefs.products.clear();
    prefs.RollList.clear();
    return file.isEmpty() || PrefsLoadAllXML1(file);
}

// Writes the open project to path with the program's writer. False (said on stderr when the write failed) when not.
bool writeProject(const QString& path)
{
    const auto text = buildShopletText();
    if (!text)
        return false;
    if (!writeProjectText(path, *text)) {
        std::fprintf(stderr, "kestrix-devtool: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The stderr notifier, answering Yes where a question offers it when the user said --yes: the question is then
// printed as a notice, since the user answered it in advance.
class ToolNotifier : public StderrNotifier {
public:
    bool yes = false;
    Answer ask(const QString& text, const QList<Answer>& buttons) override
    {
        if (!yes || !buttons.contains(Answer::Yes))
            return StderrNotifier::ask(text, buttons);
        notice(text + QStringLiteral(" Yes (--yes)"));
        return Answer::Yes;
    }
};

int resave(const QString& in, const QString& out, StderrNotifier& messages)
{
    if (!isFileOrSay(in) || !startWithProject(in) || !writeProject(out))
        return 1;
    return messages.count() > 0 ? 1 : 0;
}

int importFolder(const QString& folder, const QString& project, const QString& base, StderrNotifier& messages)
{
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "kestrix-devtool: no such folder: %s\n", qPrintable(folder));
        return 1;
    }
    if ((!base.isEmpty() && !isFileOrSay(base)) || !startWithProject(base))
        return 1;
    // As the folder button with both "File Name in ... Description" boxes left unticked.
    const QString full = Prefs::GetFullPath(QDir::current().absoluteFilePath(folder));
    prefs.LastFolderHolder = full;
    prefs.fileBox = false;
    prefs.filebox1 = false;
    const int added = main1().LoadFolder(full);
    closeMain1();
    if (messages.count() > 0 || !writeProject(project))
        return 1;
    std::printf("imported %d products, %lld in the project\n", added, qlonglong(prefs.products.size()));
    return messages.count() > 0 ? 1 : 0;
}

// The project's file chooser answering with one file, as if the user had picked it.
class ChosenFileUi : public ProjectUi {
public:
    explicit ChosenFileUi(QString file)
        : m_file(std::move(file))
    {
    }
    QString chooseOpenFile() override { return m_file; }

private:
    QString m_file;
};

int importCsv(const QString& csv, const QString& project, const QString& base, StderrNotifier& messages)
{
    if (!isFileOrSay(csv) || (!base.isEmpty() && !isFileOrSay(base)) || !startWithProject(base))
        return 1;
    // As "Database Load-Excel import" with the file picked in its open dialog.
    ChosenFileUi ui(QDir::current().absoluteFilePath(csv));
    setProjectUi(&ui);
    OptionsDatabaseLoad_Action();
    setProjectUi(nullptr);
    if (!writeProject(project))
        return 1;
    std::printf("%lld products in the project\n", qlonglong(prefs.products.size()));
    return messages.count() > 0 ? 1 : 0;
}

int adHocButton(const QStringList& args, StderrNotifier& messages)
{
    const QString& project = args.at(1);
    if (!isFileOrSay(project) || !startWithProject(project))
        return 1;
    prefs.outputFolder = Prefs::GetFullPath(QDir::current().absoluteFilePath(args.at(2)));
    AdHocWin& window = AdHocWin::showWindow();
    window.RadioNormal->setChecked(true);
    window.namefield->setText(args.at(4));
    window.numberfield->setText(args.at(3));
    window.CostField->setText(args.at(5));
    window.CreateButton->click();
    const QString body = window.bodyfield->toPlainText();
    window.close();
    if (!writeProject(project))
        return 1;
    std::printf("%s\n", qPrintable(body));
    return messages.count() > 0 ? 1 : 0;
}

// Prints the build's progress texts, one line each time they change, on stdout.
class PrintingProgress : public Progress {
public:
    void setTexts(const QString& top, const QString& bottom) override
    {
        const QString line = top.isEmpty() ? bottom : (bottom.isEmpty() ? top : top + QStringLiteral(" - ") + bottom);
        if (line != m_last && !line.isEmpty())
            std::printf("%s\n", qPrintable(line));
        m_last = line;
    }
    void setRange(int) override { }
    void setValue(int) override { }
    void setThumbnail(const QImage&) override { }
    bool cancelRequested() const override { return false; }

private:
    QString m_last;
};

int build(const QString& project, const QString& outDir, StderrNotifier& messages, bool listTemplates)
{
    if (!isFileOrSay(project) || !startWithProject(project))
        return 1;
    prefs.outputFolder = Prefs::GetFullPath(QDir::current().absoluteFilePath(outDir));
    QElapsedTimer clock;
    clock.start();
    PrintingProgress progress;
    const BuildOutcome outcome = createSite(progress);
    const char* how = "finished";
    switch (outcome) {
    case BuildOutcome::Finished:
        break;
    case BuildOutcome::Stopped:
        how = "stopped";
        break;
    case BuildOutcome::Cancelled:
        how = "cancelled";
        break;
    case BuildOutcome::Failed:
        how = "failed";
        break;
    }
    // Only a build that wrote the whole site has a first page to name.
    const QString firstPage = outcome == BuildOutcome::Finished ? firstIndexPagePath(liveProject()) : QString();
    std::printf("build %s: %lld products in %lld ms%s%s\n", how, qlonglong(prefs.products.size()),
        qlonglong(clock.elapsed()), firstPage.isEmpty() ? "" : "; first page ", qPrintable(firstPage));
    if (listTemplates) {
        QStringList used = ProgramTemplate::used();
        used.sort();
        for (const QString& path : std::as_const(used))
            std::printf("template: %s\n", qPrintable(path));
    }
    // A template whose placeholders and values do not match leaves a site that is broken where it shows.
    const QStringList problems = ProgramTemplate::problems();
    for (const QString& problem : problems)
        std::fprintf(stderr, "kestrix-devtool: template problem: %s\n", qPrintable(problem));
    return outcome == BuildOutcome::Finished && messages.count() == 0 && problems.isEmpty() ? 0 : 1;
}

int runCommand(QStringList args, ToolNotifier& messages)
{
    bool listTemplates = false;
    while (!args.isEmpty() && args.at(0).startsWith(QLatin1String("--"))) {
        if (args.size() >= 2 && args.at(0) == QLatin1String("--threads")) {
            bool number = false;
            const int threads = args.at(1).toInt(&number);
            if (!number || threads < 1)
                return usage();
            pictureThreadPool().setMaxThreadCount(threads);
            QThreadPool::globalInstance()->setMaxThreadCount(threads); // Qt's own image work shares out pieces there
            args = args.mid(2);
        } else if (args.at(0) == QLatin1String("--templates")) {
            listTemplates = true;
            args = args.mid(1);
        } else if (args.at(0) == QLatin1String("--yes")) {
            messages.yes = true;
            args = args.mid(1);
        } else {
            return usage();
        }
    }
    if (listTemplates && args.value(0) != QLatin1String("build"))
        return usage();
    if (args.size() == 3 && args.at(0) == QLatin1String("resave"))
        return resave(args.at(1), args.at(2), messages);
    if (args.size() == 3 && args.at(0) == QLatin1String("build"))
        return build(args.at(1), args.at(2), messages, listTemplates);
    if ((args.size() == 3 || args.size() == 4) && args.at(0) == QLatin1String("import"))
        return importFolder(args.at(1), args.at(2), args.value(3), messages);
    if ((args.size() == 3 || args.size() == 4) && args.at(0) == QLatin1String("csvimport"))
        return importCsv(args.at(1), args.at(2), args.value(3), messages);
    if (args.size() == 6 && args.at(0) == QLatin1String("adhoc"))
        return adHocButton(args, messages);
    if (args.size() == 1 && args.at(0) == QLatin1String("shoot")) {
        std::fputs(qPrintable(shootableWindows()), stdout);
        return 0;
    }
    if ((args.size() == 3 || args.size() == 4) && args.at(0) == QLatin1String("shoot")) {
        if ((args.size() == 4 && !isFileOrSay(args.at(3))) || !startWithProject(args.value(3)))
            return 1;
        installWindows(); // the windows reach one another as in the program
        return shoot(args.at(1), args.at(2));
    }
    return usage();
}

} // namespace

int main(int argc, char** argv)
{
    // Watermark texts are drawn with fonts, which need a GUI application; windows are only made for shoot, on the
    // offscreen platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's own per-user folders: the coupon files, saved watermark setups and the other files a build
    // reads there are the ones Create reads, so a project builds the same site here as from the program.
    AppPaths::setProgramNames();
    ToolNotifier messages;
    setNotifier(&messages);
    const int status = runCommand(QCoreApplication::arguments().mid(1), messages);
    // Every file the command writes is written, closed and (for a build) synced by now, and the pictures' threads
    // are done: what is left is freeing memory, and taking the application down would load the system's whole font
    // configuration just to free it (the font database's teardown asks for it even when no font was used), at about
    // the cost of building a small store. The process ends here instead.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
