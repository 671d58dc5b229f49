#pragma once

#include "model/Product.h"

#include <QList>
#include <QString>

class OutputFolder;

/**
 * The project file commands of the File menu, the toolbar and the Create action. The open project's file is
 * prefs.AlbumFile, prefs.albumFilePath and prefs.albumname. Every file is written whole through QSaveFile: a save
 * that fails shows its message and leaves the old file as it was.
 */

// New: empties the product list and forgets the file ("untitled"); settings stay. Asks one question first: a changed
// project is offered for saving (Cancel keeps it as it is, edits and mark), an unchanged one gets the "Make New
// Shoplet" prompt. Does nothing while the product list is empty.
void MenuNewKVR();
// Save: Save As while the project has no name, else writes the open file; then stores the recent items.
void MenuSaveKVR();
// Load: PrefsLoadAllXML, then stores the recent items.
void MenuLoadKVR();
// Save As: asks for a file, makes it the open file and writes the whole project there. True when written.
bool PrefsSaveAllXML();
// Writes the whole project to the open file (copy false) or to "shoplet.xml" in the output folder (copy true).
// The project copy is refreshed only when a non-empty "shoplet.xml" is already there, as a plain file of the folder.
// It is looked at and written through output, the output folder as Create holds it open (OutputFolder.h), or, when
// none is given, through the folder prefs.outputFolder names, opened now. True when written.
bool PrefsSaveAllXML1(bool copy, const OutputFolder* output = nullptr);
// Asks for a file and loads it; a load that fails leaves the project as it was. True when loaded.
bool PrefsLoadAllXML();
// Save as default: the settings alone into "main_prefs" in the per-user data folder. True when written.
bool CreatePrefs();
// Restore Factory Defaults: empties the product list, clears the background image and deletes "main_prefs", so
// that the next start runs with the factory values. The project is then tied to no file, as after New: Save asks for a
// name, and the file it was loaded from or saved to keeps what it holds.
void FileRestoreDefaults_Action();
// What the command tells the user: when the defaults apply, and, for a project that had a file (untiedFile, a native
// path; "" for none), that it is untitled now and Save asks for a name.
QString restoreDefaultsNotice(const QString& untiedFile);

// Whether the project differs from the one last loaded, saved or started: what a Save would write now is compared
// with what it would have written then (cheaply enough to ask after every edit, not at every moment). Load, Save,
// Save As, New and Restore Factory Defaults mark the project unchanged, and tell the windows; so does the program's
// start.
void markProjectUnchanged();
bool projectChanged();
// After a load that changed a product as it read it (a picture found again in another folder): the project is
// unchanged as the file holds it, with these products, so that the change shows and is offered for saving.
void markProjectUnchangedAsStored(const QList<Product>& storedProducts);
// Before a command that replaces or drops the project (Quit, closing the main window, Load, Open Recent, Restore
// Factory Defaults): when it has changed, asks to save it first. True when the command may go on (nothing changed,
// saved, or the user chose not to save); false when the user cancelled or the save did not happen. Not to save marks
// the project unchanged, so that the command does not ask again.
bool saveChangesFirst();
// The command that saveChangesFirst let go on ends without replacing the project (a chooser cancelled, a load that
// failed): when the user chose not to save, and the project in hand is the one dropped, it is marked changed again,
// so that the title shows it and the next Quit asks.
void projectNotReplaced();

// What the loader could not read of the file it just opened: products (the file was cut off before the end of its
// products, or an element of one is damaged), or other text (settings, the roll header, text between elements).
// While the open file is such a file, a Save over it asks first (Cancel the default): the file holds more than the
// project that was read from it. Save As, New and the next load end this.
enum class OpenFileLoss { None, Products, OtherText };
void markOpenFileLoss(OpenFileLoss loss);

// The path of "main_prefs", the user's default project.
QString mainPrefsFile();
// Writes text and one line end, UTF-8 without byte-order mark, through QSaveFile. False when it failed, with the
// reason in *error when error is given.
bool writeProjectText(const QString& path, const QString& text, QString* error = nullptr);
// The message for a project file that could not be written: the file and the reason.
QString projectNotSavedMessage(const QString& path, const QString& reason);
