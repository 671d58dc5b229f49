#pragma once

#include <QString>

// Copies source over target as one replacement: the target is written whole beside itself and then swapped in, so
// an older file of that name is replaced and a failed copy leaves it as it was. False when reading or writing failed.
bool copyFileReplacing(const QString& source, const QString& target);
