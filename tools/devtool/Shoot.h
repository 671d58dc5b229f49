#pragma once

#include <QString>

// kestrix-devtool shoot NAME FILE: makes the window named NAME over the open project, as the program would show it
// on the offscreen platform, and writes a picture of it to FILE (PNG). Returns the exit status: 0 when written,
// 1 when the window is not known or the picture could not be written.
int shoot(const QString& name, const QString& file);
// The names `shoot` knows, one a line.
QString shootableWindows();
