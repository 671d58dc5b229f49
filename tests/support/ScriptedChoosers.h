/*
 * Stands in for the file dialogs in tests: a call takes the next queued answer at once, so nothing
 * waits for a person. An empty queue answers as a cancel does. Opening and saving draw on one
 * queue, so their paths are queued in the order of the calls.
 */
#pragma once

#include <QQueue>
#include <QStringList>

#include "widgets/FileChoosers.h"

// Answers every chooser from a queue ("" = cancel) and keeps the titles, proposed paths and filters it was shown.
class ScriptedChoosers : public FileChoosers {
public:
    QString chooseFolder(const QString& title, const QString&, const QString&) override
    {
        titles << title;
        return folders.isEmpty() ? QString() : folders.dequeue();
    }
    QString chooseOpenFile(const QString& title, const QString&, const QStringList& nameFilters) override
    {
        titles << title;
        filters = nameFilters;
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString chooseSaveFile(const QString& title, const QString& proposedPath, const QStringList& nameFilters) override
    {
        titles << title;
        proposed << proposedPath;
        filters = nameFilters;
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QQueue<QString> folders;
    QQueue<QString> files;
    QStringList titles;
    QStringList proposed;
    // Holds the filters of the latest file chooser only, as a call overwrites them, while the
    // titles and proposed paths pile up.
    QStringList filters;
};
