#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <initializer_list>

/**
 * Owns the output folder of a site build: every generated file is written through it. A file lands in a folder
 * given relative to the output folder ("" for the output folder itself, "pages", "includes") under one file name;
 * each folder component and the name must be a safe path component, so nothing is ever written outside the output
 * folder. No folder of the site is entered through a link: a path whose folder below the output folder is a link is
 * refused, and every write and removal opens the folders from the output folder one at a time, never following a
 * link (FileCopy.h), so a folder swapped for a link meanwhile leads nowhere. A file of the site that is a link or a
 * hard link is replaced by the new file under its name, never written through. Text is written as UTF-8 without
 * byte-order mark, exactly as given: the page writers put their own line ends. Every file replaces an existing one of
 * that name as a whole (writeFileReplacing), so a failed write leaves the old file intact; during a build no file is
 * synced on its own, the build syncs them all at its end. Failures are returned; the caller shows its own message.
 */
class SiteWriter {
public:
    // outputFolder is a stored path (absolute POSIX, or a classic path from an older project).
    explicit SiteWriter(const QString& outputFolder);

    // The output folder as a native absolute path; "" when the stored path was not absolute.
    const QString& root() const { return m_root; }

    // True for "" and for relative folder paths made of safe components joined by "/".
    static bool isSafeFolder(const QString& folder);
    // Absolute path of name inside folder; "" when the root, the folder or the name is not acceptable (a name is one
    // component: "a/b", "..", "" are refused) or a folder of the path below the root is a link.
    QString filePath(const QString& folder, const QString& name) const;

    // Creates folder (and the folders above it) inside the output folder; true when it exists afterwards as a folder
    // of the output folder, reached without a link.
    bool makeFolder(const QString& folder) const;
    // Writes text as UTF-8, then records the classic creator and type (kept as data). False when refused or when
    // the file could not be written; the folder must exist.
    bool writeText(const QString& folder, const QString& name, const QString& text, const QString& creator = {},
        const QString& type = {}) const;
    bool writeBytes(const QString& folder, const QString& name, const QByteArray& bytes, const QString& creator = {},
        const QString& type = {}) const;
    // As writeText for the text of the pieces one after another, made into UTF-8 without joining them first: for a
    // page whose large middle is made apart from what stands around it.
    bool writeTextPieces(const QString& folder, const QString& name, std::initializer_list<QStringView> pieces,
        const QString& creator = {}, const QString& type = {}) const;
    // Copies a file (a stored path) into the output folder under name, replacing one already there.
    bool copyFile(const QString& sourcePath, const QString& folder, const QString& name) const;
    // As copyFile, for a picture that the project names (background, custom logo, custom button): copies only a
    // file that is a picture of the kind its name claims (JPEG, GIF, PNG, BMP, WebP or TIFF by its content), so no
    // other local file can be published through such a setting. False when nothing was copied.
    bool copyPicture(const QString& sourcePath, const QString& folder, const QString& name) const;
    // Removes the file name of folder unless the build's write watch keeps it (removeFileGuarded); a link of that name
    // is removed itself. True when no file of that name is there afterwards.
    bool removeFile(const QString& folder, const QString& name) const;

private:
    QString m_root;
};
