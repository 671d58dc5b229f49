/*
 * Keeps one link in a function-local static; setting overwrites it in place, so references already
 * handed out see the change.
 */
#include "mainwindow/MainWindowLink.h"

namespace {
MainWindowLink& installedLink()
{
    static MainWindowLink link;
    return link;
}
} // namespace

const MainWindowLink& mainWindowLink()
{
    return installedLink();
}

void setMainWindowLink(const MainWindowLink& link)
{
    installedLink() = link;
}
