#pragma once

#include <QString>
#include <QUrl>

#include <functional>

/**
 * Opens a file or an address with the user's default application. The program installs the desktop one;
 * tests install a recording one so nothing is ever opened.
 */
class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts opening url; false when no program could be started for it.
    virtual bool open(const QUrl& url) = 0;
    // As open(); a program that started and then finds it cannot open url (nothing set up for that kind of file, a
    // browser that will not start) is told by a call of failedLater, once, from the event loop. A launcher that
    // learns nothing after the start never calls it.
    virtual bool openWatched(const QUrl& url, std::function<void()> failedLater)
    {
        (void)failedLater;
        return open(url);
    }
};

/**
 * Opens through the desktop's opener (xdg-open) and watches how it ends, without waiting for it: an opener that
 * exits with a failure, or dies, within kWatchMilliseconds is a failure to open. One that runs longer has handed the
 * file to a program that is showing it (some openers wait until that program closes), so its end says nothing about
 * the opening. Without xdg-open on the PATH, Qt's own opener is used, which tells only whether it started.
 */
class DesktopLauncher : public Launcher {
public:
    static constexpr int kWatchMilliseconds = 30000;
    bool open(const QUrl& url) override;
    bool openWatched(const QUrl& url, std::function<void()> failedLater) override;
};

Launcher& launcher();
void setLauncher(Launcher* l); // not owned; nullptr goes back to the desktop launcher

// Opens url through the installed launcher. When no program could be started for it (no browser, no viewer for
// the file's kind), or the one started reports that it could not open it, says so through notifier(), naming the
// file or the address; the second may come later, from the event loop, and never stops the caller. Returns false
// when it is known at once that url was not opened.
bool launchOrTell(const QUrl& url);
