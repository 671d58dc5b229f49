/*
 * Keeps the process-wide notifier pointer and the stderr fallback that notifier() hands out while
 * none is installed; a question put to the fallback is printed through message(), so it raises the
 * count, while a notice does not.
 */
#include "platform/Notifier.h"

#include <cstdio>

namespace {
StderrNotifier g_stderrNotifier;
Notifier* g_notifier = nullptr;
}

Notifier& notifier()
{
    return g_notifier ? *g_notifier : g_stderrNotifier;
}

void setNotifier(Notifier* n)
{
    g_notifier = n;
}

void StderrNotifier::message(const QString& text)
{
    ++m_count;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void StderrNotifier::notice(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

Notifier::Answer StderrNotifier::ask(const QString& text, const QList<Answer>& buttons)
{
    message(text);
    return buttons.isEmpty() ? Answer::Ok : buttons.first();
}
