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

/// The saved setups: their names (the file name cut before its first ".zntss") and each file's text read as UTF-8,
/// at the same index, in file name order; a file that cannot be read is listed with an empty text. Subfolders are
/// not searched. Nothing when the folder is missing and cannot be made (after the folder check's message).
struct SavedSetupListing {
    QStringList names;
    QStringList texts;
};
std::optional<SavedSetupListing> listSavedSetups();

/// Refills WaterVars.SavedSetupList with the names of the setups (the file name cut before its first ".zntss") and
/// WaterVars.SavedSetupListText with each file's text read as UTF-8, at the same index, in file name order. A file
/// that cannot be read is listed with an empty text. Subfolders are not searched.
void SavedSetupsLoad();
