#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/**
 * Saved watermark setups: text files ending in ".zntss" in the folder "watermark" of the per-user data folder. The
 * program lists them for the watermark editor; it neither writes nor interprets them.
 */

/// The folder of saved setups.
QString watermarkFolder();

/// Makes sure the folder is there; false, after "unable to open watermark folder, make sure writeable,  aborting",
/// when it is missing and cannot be made.
bool CheckForWatermarkFolder();

/// One saved setup: its name (the file name cut before its first ".zntss") and the file's text read as UTF-8 (empty
/// for a file that cannot be read).
struct SavedSetup {
    QString name;
    QString text;

    bool operator==(const SavedSetup&) const = default;
};

/// The saved setups in file name order; subfolders are not searched. Nothing when the folder is missing and cannot
/// be made (after the folder check's message).
std::optional<QList<SavedSetup>> listSavedSetups();
