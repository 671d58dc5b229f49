#include "mainwindow/Main4.h"

#include "app/Application.h"
#include "app/Menu.h"

#include <QCloseEvent>
#include <QPointer>

Main4& main4()
{
    static QPointer<Main4> window;
    if (!window)
        window = new Main4;
    return *window;
}

Main4::Main4()
{
    setObjectName(QStringLiteral("Main4"));
    Layout();
}

void Main4::Layout()
{
    setMenuBar(&appMenuBar());
    setWindowTitle(QStringLiteral("Kestrix Tarvel by KVR Design"));
    resize(790, 640);
    setMinimumSize(790, 640);
    setMaximumSize(32000, 32000);
}

void Main4::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (Application* app = Application::instance())
        app->quit(); // closing the main window quits
}
