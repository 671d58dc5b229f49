#pragma once

#include <QString>

/**
 * File names that every file system a merchant carries a site on takes: FAT and exFAT sticks, NTFS, and the file
 * systems that tell no letter case apart. They refuse the characters " * / : < > ? \ | and the control characters,
 * drop dots and blanks at the end of a name (so a link to it finds nothing), and keep the names of devices (CON, PRN,
 * AUX, NUL, CONIN$, CONOUT$, COM1 to COM9, LPT1 to LPT9, with any extension) for themselves. The Mac's file systems
 * take a name in every Unicode normal form as the same name. A name that begins with a dot is hidden
 * here and left behind by many upload tools.
 */

// name made portable: in the composed normal form (NFC, which the Mac's file systems fold every name to when they
// compare), each refused character (and half of a character without its other half) becomes "_", a dot or
// blank at the end becomes "_", a name that begins with a dot gets "_" in front, a device name gets "_" after it
// ("CON.jpg" is "CON_.jpg"). A name that is portable already comes back exactly as it is.
QString portableFileName(const QString& name);
// True when portableFileName leaves name as it is.
bool isPortableFileName(const QString& name);
// The name under which a site keeps its copy of the file at path (a custom logo, a background picture, a button
// picture): the file's own name, made portable.
QString portableNameOfFile(const QString& path);
