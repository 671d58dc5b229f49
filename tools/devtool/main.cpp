// kestrix-devtool: developer commands that run the program's own code without its windows.
//
//   kestrix-devtool resave IN OUT   loads the project file IN with the program's loader and writes it to OUT with
//                                   the program's writer
//   kestrix-devtool build PROJECT OUTDIR
//                                   loads PROJECT, makes OUTDIR its output folder and builds the site as the Create
//                                   button does; non-zero when the build failed, stopped or showed any message
//
// Messages go to stderr; questions get their first answer, and the missing-image folder chooser is cancelled.
// The exit status is 0 when the command ran and showed no message, 1 when it showed one, 2 on wrong usage.

#include "app/AppModule.h"
#include "app/Prefs.h"
#include "app/StartupValues.h"
#include "generator/CreateSite.h"
#include "platform/Notifier.h"
#include "platform/Progress.h"
#include "project/FactoryDefaults.h"
#include "project/ProjectCommands.h"
#include "project/ShopletFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: kestrix-devtool resave IN OUT\n       kestrix-devtool build PROJECT OUTDIR\n", stderr);
    return 2;
}

// The values a start of the program gives before any project is read.
void startLikeTheProgram()
{
    App.KCr = QStringLiteral("\r");
    App.kBreak = QStringLiteral(":");
    applyBuiltInValues();
    CreateLoadSettingXMLDefault();
}

int resave(const QString& in, const QString& out, StderrNotifier& messages)
{
    if (!QFileInfo(in).isFile()) {
        std::fprintf(stderr, "kestrix-devtool: no such file: %s\n", qPrintable(in));
        return 1;
    }
    startLikeTheProgram();
    prefs.ArrayReDim();
    prefs.RollList.clear();
    if (!PrefsLoadAllXML1(in))
        return 1;
    const auto text = buildShopletText();
    if (!text)
        return 1;
    if (!writeProjectText(out, *text)) {
        std::fprintf(stderr, "kestrix-devtool: cannot write %s\n", qPrintable(out));
        return 1;
    }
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

int build(const QString& project, const QString& outDir, StderrNotifier& messages)
{
    if (!QFileInfo(project).isFile()) {
        std::fprintf(stderr, "kestrix-devtool: no such file: %s\n", qPrintable(project));
        return 1;
    }
    startLikeTheProgram();
    prefs.ArrayReDim();
    prefs.RollList.clear();
    if (!PrefsLoadAllXML1(project))
        return 1;
    prefs.outfield = Prefs::GetFullPath(QDir::current().absoluteFilePath(outDir));
    QElapsedTimer clock;
    clock.start();
    PrintingProgress progress;
    const BuildOutcome outcome = createSite(progress);
    const char* how = "finished";
    switch (outcome) {
    case BuildOutcome::Finished: break;
    case BuildOutcome::Stopped: how = "stopped"; break;
    case BuildOutcome::Cancelled: how = "cancelled"; break;
    case BuildOutcome::Failed: how = "failed"; break;
    }
    std::printf("build %s: %lld products in %lld ms; first page %s\n", how, qlonglong(prefs.contents.size()),
        qlonglong(clock.elapsed()), qPrintable(firstIndexPagePath()));
    return outcome == BuildOutcome::Finished && messages.count() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrix-devtool"));
    StderrNotifier messages;
    setNotifier(&messages);

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 3 && args.at(0) == QLatin1String("resave"))
        return resave(args.at(1), args.at(2), messages);
    if (args.size() == 3 && args.at(0) == QLatin1String("build"))
        return build(args.at(1), args.at(2), messages);
    return usage();
}
