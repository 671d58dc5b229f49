/*
 * Starts the application once for the whole test program and keeps a record of what that first
 * start showed and wrote. startedApplication() does the work on its first call and afterwards
 * returns the same object; firstStart() goes through it, so the record is filled whichever test
 * runs first.
 */
#include "AppUiSupport.h"

#include "mainwindow/Main4.h"
#include "platform/AppPaths.h"
#include "shell/Application.h"
#include "shell/Menu.h"
#include "support/Recorders.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace {
FirstStart g_first;
}

QStringList captions(const QMenu& menu)
{
    QStringList out;
    for (const QAction* a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

Application& startedApplication()
{
    static Application* app = nullptr;
    if (!app) {
        // Files left by an earlier run are removed before the application is made, otherwise the
        // start would not be a first run.
        for (const QString& path : { AppPaths::userDataFile(QStringLiteral("defaultfolders.txt")),
                 AppPaths::userDataFile(QStringLiteral("main_prefs")), AppPaths::recentItemsFile(),
                 QDir(AppPaths::configDir()).filePath(QStringLiteral("kestrix.ini")) })
            QFile::remove(path);
        app = new Application;
        app->ApplicationAddMenuHandlers();
        // The recorders may already hold entries; the counts let mid() keep just those that the
        // start-up adds.
        const qsizetype before = testNotifier().messages.size();
        const qsizetype asked = testNotifier().questions.size();
        // Old answers are dropped so that No is the one given to the start-up question.
        testNotifier().answers.clear();
        testNotifier().setNextAnswer(Notifier::Answer::No);
        app->Event_Open();
        g_first.messages = testNotifier().messages.mid(before);
        g_first.questions = testNotifier().questions.mid(asked);
        g_first.defaultFoldersWritten = QFileInfo::exists(AppPaths::userDataFile(QStringLiteral("defaultfolders.txt")));
        g_first.mainWindowShown = main4().isVisible();
        g_first.openRecentEntries = captions(*appMenuBar().submenu(QStringLiteral("FileOpenRecent")));
    }
    return *app;
}

const FirstStart& firstStart()
{
    startedApplication();
    return g_first;
}
