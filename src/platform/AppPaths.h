#pragma once

#include <QString>

/**
 * Where the program keeps its files. Files that the program writes for itself ("main_prefs",
 * "defaultfolders.txt", "AutoUpdate", saved watermark setups, coupon files, example-site copies) go in the per-user
 * data folder; the recent-items file and the encryption key in the per-user config folder; data that ships with
 * the program ("buttons", "frames", "frame images", "support", the readme) is only read, from the program's data
 * folder. Tests run with QStandardPaths' test mode on, so they never touch a user's files.
 */
class AppPaths {
public:
    // Names the application "Kestrix" of the organisation "Kestrix", which places the per-user folders and the
    // QSettings: the program, its developer tool and the tests call it before anything asks for a path, so that
    // all of them read and write the same folders (the tests inside QStandardPaths' test mode).
    static void setProgramNames();
    // The per-user data folder (QStandardPaths::AppDataLocation), made when missing.
    static QString userDataDir();
    // A file or folder in the per-user data folder.
    static QString userDataFile(const QString& name);
    // The per-user config folder (QStandardPaths::AppConfigLocation), made when missing.
    static QString configDir();
    // The recent-items file, in the config folder.
    static QString recentItemsFile();
    // The program's read-only data folder: <folder of the binary>/../share/kestrix, both in the build tree (the build
    // copies data/ there) and when installed. Not made when missing.
    static QString shippedDataDir();
    // A file or folder in the program's data folder.
    static QString shippedDataPath(const QString& relative);
    // Points shippedDataDir() elsewhere (tools, tests); the empty text goes back to the folder beside the binary.
    static void setShippedDataDir(const QString& dir);
};
