#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

/**
 * Every window of the program by its name, made over the open project and shown as the program would show it, but
 * never modally: the developer tool takes pictures of them, and the layout test opens each one. A window added to
 * the program is added here too.
 */
namespace windowcatalog {

struct Entry {
    const char* name; // the window's class, as the developer tool names it
    const char* what; // one line for the tool's list
    std::function<QWidget*()> open; // makes (or finds) the window and shows it
    std::function<void(QWidget*)> close; // leaves it without storing anything; empty: the window's close()
    // The window the program opens it over, by its name here (of several, the usual one), of which it is a dialog;
    // nullptr for the main window, which opens over none.
    const char* over = "Main4";
};

const QList<Entry>& entries();
// The entry of that name, or nullptr.
const Entry* find(const QString& name);
// Leaves a window the entry opened without storing anything, and lets it go.
void close(const Entry& entry, QWidget* window);

// The views of a window that show other controls in the same place: the pages of its largest page stack or tab
// panel (the site properties window's 22 pages, the watermark editor's tabs, the captions window's mock pages), or
// just the one view.
int viewCount(QWidget& window);
// Shows view `view` (from 0) as the window's own controls would.
void showView(QWidget& window, int view);

} // namespace windowcatalog
