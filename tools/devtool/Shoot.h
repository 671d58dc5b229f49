#pragma once

#include <QString>

// kestrix-devtool shoot NAME[.N] FILE: makes the window named NAME (src/WindowCatalog.h) over the open project, as the
// program would show it, shows its view N (its page or tab N, from 1) when given, and writes a picture of it to FILE
// (PNG). Returns the exit status: 0 when written, 1 when the window or view is not known or the picture could not be
// written.
int shoot(const QString& name, const QString& file);
// The names `shoot` knows, one a line.
QString shootableWindows();
