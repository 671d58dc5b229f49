#pragma once

#include <QByteArray>
#include <QString>

// Copies source over target as one replacement: the target is written whole beside itself and then swapped in, so
// an older file of that name is replaced and a failed copy leaves it as it was. False when reading or writing failed.
bool copyFileReplacing(const QString& source, const QString& target);

// Writes bytes as target in the same way: an older file of that name is replaced only when every byte was written.
// False when the file could not be written (the older file is then left as it was).
bool writeFileReplacing(const QString& target, const QByteArray& bytes);
