/*
 * Gives the answers used while no window is installed, and keeps the pointer that decides which
 * object projectUi() returns.
 */
#include "project/ProjectUi.h"

#include "platform/Notifier.h"

QString ProjectUi::chooseOpenFile()
{
    return QString();
}

QString ProjectUi::chooseSaveFile(const QString&, const QString&, const QString&, bool)
{
    return QString();
}

QString ProjectUi::chooseImageFolder()
{
    return QString();
}

bool ProjectUi::confirmNewShoplet()
{
    const auto answer = notifier().ask(QStringLiteral("Are You Sure That You Want To Make a New Shoplet?"),
        { Notifier::Answer::Cancel, Notifier::Answer::Yes }); // Cancel, which loses nothing, is the default
    return answer == Notifier::Answer::Yes;
}

namespace {
// Not owned: whoever installs an object must call setProjectUi(nullptr) or install another before
// destroying it.
ProjectUi* installed = nullptr;
}

ProjectUi& projectUi()
{
    static ProjectUi headless;
    return installed ? *installed : headless;
}

void setProjectUi(ProjectUi* ui)
{
    installed = ui;
}
