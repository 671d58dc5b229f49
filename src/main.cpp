#include <QApplication>

#include "Windows.h"
#include "model/Resources.h"
#include "platform/AppPaths.h"
#include "platform/Notifier.h"
#include "shell/Application.h"
#include "widgets/MessageBoxNotifier.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppPaths::setProgramNames();

    MessageBoxNotifier boxes;
    setNotifier(&boxes);

    installWindows();

    int result = 0;
    {
        Application application;
        application.ApplicationAddMenuHandlers();
        // Documents named on the command line open after start-up, as documents opened from the desktop do.
        application.start(QApplication::arguments().mid(1));
        result = QApplication::exec();
    }
    releaseBuiltInResources();
    setNotifier(nullptr);
    return result;
}
