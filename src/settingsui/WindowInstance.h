#pragma once

#include <QPointer>

/**
 * The one instance of a settings window class: made (with its opening steps) on the first request, returned as it
 * is while it is open, gone when it closes (the windows delete themselves on closing), so the next request makes
 * a fresh one that reads the settings again.
 */
template <class W> QPointer<W>& windowSlot()
{
    static QPointer<W> window;
    return window;
}

template <class W> W& windowInstance()
{
    QPointer<W>& slot = windowSlot<W>();
    if (!slot)
        slot = new W;
    return *slot;
}

template <class W> W* openWindowOf()
{
    return windowSlot<W>();
}
