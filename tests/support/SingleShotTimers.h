#pragma once

#include <QAbstractEventDispatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <functional>

/**
 * The timers of QTimer::singleShot that the program starts, for a test that must know a retry or a delayed step has
 * run before it checks that it did nothing. Qt keeps each such timer as an object of the thread's event dispatcher
 * from its start until its function has run, then deletes it.
 */
class SingleShotTimers {
public:
    // Runs `step` and notes the single-shot timers it started.
    static SingleShotTimers startedBy(const std::function<void()>& step)
    {
        const QList<QObject*> before = waiting();
        step();
        SingleShotTimers started;
        for (QObject* timer : waiting()) {
            if (!before.contains(timer))
                started.m_timers << timer;
        }
        return started;
    }

    int count() const { return int(m_timers.size()); }

    // Waits until every one of the timers has fired and its function has run; false when the time ran out first.
    bool waitUntilFired(int milliseconds = 10000) const
    {
        return QTest::qWaitFor(
            [this] {
                return std::all_of(m_timers.begin(), m_timers.end(), [](const QPointer<QObject>& t) { return !t; });
            },
            milliseconds);
    }

    // Waits as waitUntilFired does (`fired` tells whether they all fired in time) and gives the single-shot timers
    // their functions started meanwhile that still wait: the next links of a chain of timers, as a retry that starts
    // the next one makes.
    SingleShotTimers firedThenNext(bool* fired, int milliseconds = 10000) const
    {
        const QList<QObject*> before = waiting();
        *fired = waitUntilFired(milliseconds);
        SingleShotTimers next;
        if (*fired) {
            for (QObject* timer : waiting()) {
                if (!before.contains(timer))
                    next.m_timers << timer;
            }
        }
        return next;
    }

private:
    static QList<QObject*> waiting()
    {
        QList<QObject*> timers;
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
            for (QObject* child : dispatcher->children()) {
                if (!dispatcher->registeredTimers(child).isEmpty())
                    timers << child;
            }
        }
        return timers;
    }

    QList<QPointer<QObject>> m_timers;
};
