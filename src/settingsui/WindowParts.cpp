/*
 * Small helpers shared by settings windows: showing a window in front, wiring its buttons and
 * hover help, and joining two lines of text.
 */
#include "settingsui/WindowParts.h"

#include "model/AppModule.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

// Shows the window first, since a hidden window cannot become the active one.
void bringForward(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

// Pass null for a button the window lacks or wires itself; that connection is then skipped.
void connectSaveAndCancel(SettingsWindow* window, const ctl::Controls& controls, const char* save, const char* cancel)
{
    if (save)
        QObject::connect(
            controls.get<QPushButton>(QString::fromLatin1(save)), &QPushButton::clicked, window, &SettingsWindow::save);
    if (cancel)
        QObject::connect(controls.get<QPushButton>(QString::fromLatin1(cancel)), &QPushButton::clicked, window,
            &SettingsWindow::discard);
}

// The handler keeps the bare label pointer, so the label must live as long as the hover helper.
void showHoverHelp(QObject* owner, const ctl::Controls& controls, QLabel* line)
{
    auto* hover = new ctl::HoverHelp(owner, [line](const QString& text) { line->setText(text); });
    for (const auto& [control, text] : controls.helpTexts)
        hover->add(control, text);
}

// Both parts are read as Latin-1, so other characters would come out wrong.
QString twoLines(const char* first, const char* second)
{
    return QString::fromLatin1(first) + App.KCr + QString::fromLatin1(second);
}
