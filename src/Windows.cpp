#include "Windows.h"

#include "mainwindow/Assistant.h"
#include "mainwindow/Main4.h"
#include "shell/Application.h"
#include "shell/Menu.h"
#include "widgets/Subsystems.h"

void installWindows()
{
    setMenuBarSource([] { return static_cast<QMenuBar*>(&appMenuBar()); });
    setWindowOpener(QStringLiteral("MainWindow"), [] {
        main4().show();
        main4().raise();
    });
    setWindowOpener(QStringLiteral("ClearProductList"), [] {
        if (Main4* window = main4IfMade())
            window->clearProductFields();
    });
    setWindowOpener(QStringLiteral("Quit"), [] {
        if (Application* app = Application::instance())
            app->quit();
    });
    setWindowOpener(QStringLiteral("Assistant"), [] { showAssistant(); });
}
