#pragma once

#include <QPointer>
#include <QWidget>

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

// True for a window that was shown and has closed since (it deletes itself once the event loop runs).
inline bool hasClosed(const QWidget* window)
{
    return window->testAttribute(Qt::WA_WState_ExplicitShowHide) && window->testAttribute(Qt::WA_WState_Hidden);
}

template <class W> W& windowInstance()
{
    QPointer<W>& slot = windowSlot<W>();
    if (!slot || hasClosed(slot))
        slot = new W;
    return *slot;
}

template <class W> W* openWindowOf()
{
    W* window = windowSlot<W>();
    return window && !hasClosed(window) ? window : nullptr;
}
