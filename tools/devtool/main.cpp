// kestrix-devtool: developer commands that run the program's own code without its windows.
//
//   kestrix-devtool resave IN OUT   loads the project file IN with the program's loader and writes it to OUT with
//                                   the program's writer
//
// Messages go to stderr; questions get their first answer, and the missing-image folder chooser is cancelled.
// The exit status is 0 when the command ran and showed no message, 1 when it showed one, 2 on wrong usage.

#include "app/AppModule.h"
#include "app/Prefs.h"
#include "app/StartupValues.h"
#include "platform/Notifier.h"
#include "project/FactoryDefaults.h"
#include "project/ProjectCommands.h"
#include "project/ShopletFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: kestrix-devtool resave IN OUT\n", stderr);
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
    return usage();
}
