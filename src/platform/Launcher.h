#pragma once

#include <QString>
#include <QUrl>

/**
 * Opens a file or an address with the user's default application. The program installs the desktop one;
 * tests install a recording one so nothing is ever opened.
 */
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool open(const QUrl& url) = 0;
};

// Opens through QDesktopServices.
class DesktopLauncher : public Launcher {
public:
    bool open(const QUrl& url) override;
};

Launcher& launcher();
void setLauncher(Launcher* l); // not owned; nullptr goes back to the desktop launcher

// Opens url through the installed launcher. When no program could be started for it (no browser, no viewer for
// the file's kind), says so through notifier(), naming the file or the address, and returns false.
bool launchOrTell(const QUrl& url);
