#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "platform/OutputFolder.h"

#include <QMutex>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <initializer_list>
#include <memory>
#include <optional>

/**
 * What the writers of one build did to its site beside the files they wrote (which the build's write watch keeps):
 * whether they replaced a file that was there, and, once a write of the build has failed, the files they would still
 * have written. From the first failed write on, a build's writers write nothing more: each file they are asked to write
 * is noted here instead (and the call succeeds, so that the build goes on to name the rest), so that the build can say
 * which of its files it did not write and whether it replaced any. Paths are relative to the output folder
 * ("pages/p001.html"). Shared by the writers of one run, on any thread.
 */
class SiteFileLedger {
public:
    void noteReplaced() { m_replaced.store(true, std::memory_order_relaxed); }
    // Once one file is known replaced, no write needs to ask whether its file was there.
    bool replacedAny() const { return m_replaced.load(std::memory_order_relaxed); }
    void noteNotWritten(const QString& relative);
    // In the order first noted, each once.
    QStringList notWritten() const;

private:
    std::atomic_bool m_replaced { false };
    mutable QMutex m_mutex;
    QStringList m_notWritten;
    QSet<QString> m_notWrittenSet;
};

/**
 * Writes the files of a site into its output folder: every generated file is written through it. A file lands in a
 * folder given relative to the output folder ("" for the output folder itself, "pages", "includes") under one file
 * name; each folder component and the name must be a safe path component, so nothing is ever written outside the
 * output folder. The writer reaches the output folder through its descriptor (OutputFolder.h): a build's writer
 * through the one the build holds, so the output folder swapped for a link while the build runs leads nothing
 * elsewhere; a writer outside a build through one it opens by the stored path when it first needs it. No folder of the
 * site is entered through a link: a path whose folder below the output folder is a link is refused, and every write
 * and removal reaches its folder from the output folder one name at a time, never following a link, so a folder
 * swapped for a link meanwhile leads nowhere. A file of the site that is a link or a hard link is replaced by the new
 * file under its name, never written through. Text is written as UTF-8 without byte-order mark, exactly as given: the
 * page writers put their own line ends. Every file replaces an existing one of that name as a whole, so a failed write
 * leaves the old file intact; during a build no file is synced on its own, the build syncs them all at its end.
 * Failures are returned, and told to the build's write watch with the file and the reason; the caller shows its own
 * message.
 */
class SiteWriter {
public:
    // The writer of a build: through the output folder the build holds open. With the build's ledger, it notes what
    // it replaces, and writes nothing once a write of the build has failed (SiteFileLedger).
    explicit SiteWriter(std::shared_ptr<const OutputFolder> folder, std::shared_ptr<SiteFileLedger> ledger = {});
    // outputFolder is a stored path (absolute POSIX, or a classic path from an older project), opened when the writer
    // first needs it: for a writer outside a build.
    explicit SiteWriter(const QString& outputFolder);

    // The output folder as a native absolute path; "" when the stored path was not absolute.
    const QString& root() const { return m_root; }
    // The output folder as this writer reaches it, opened now when it is not yet; none when it cannot be (errno and
    // *reason tell why).
    const std::shared_ptr<const OutputFolder>& folder(QString* reason = nullptr) const;

    // True for "" and for relative folder paths made of safe components joined by "/".
    static bool isSafeFolder(const QString& folder);
    // Absolute path of name inside folder; "" when the root, the folder or the name is not acceptable (a name is one
    // component: "a/b", "..", "" are refused) or a folder of the path below the root is a link.
    QString filePath(const QString& folder, const QString& name) const;

    // Creates folder (and the folders above it) inside the output folder; true when it exists afterwards as a folder
    // of the output folder, reached without a link. A writer outside a build makes the output folder itself too.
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
    // Removes a file the site no longer needs as removeFile does, once what takes its place is written: during a build,
    // when the build has written the whole site (a build that stops leaves it as it was, and one that writes it again
    // keeps it); outside a build, now. False when name is no file name of folder.
    bool removeStaleFile(const QString& folder, const QString& name) const;

    // What the folder holds, as the output folder reaches it; none when it cannot be read.
    std::optional<QList<OutputFolder::Entry>> entries(const QString& folder) const;
    // The bytes of the regular file name of folder (a link of that name is not followed), when it holds at most
    // maxBytes; none otherwise.
    std::optional<QByteArray> read(const QString& folder, const QString& name, qint64 maxBytes) const;
    // The first bytes of that file, at most count of them; none when it is no regular file of the folder.
    std::optional<QByteArray> readStart(const QString& folder, const QString& name, qint64 count) const;
    // True when name is a regular file of folder, not a link.
    bool isFile(const QString& folder, const QString& name) const;

private:
    const std::shared_ptr<const OutputFolder>& reached(bool make, QString* reason) const;
    // The held descriptor of folder, for the file name in it; -1 when either is no name of the site or it cannot be
    // reached.
    int folderOf(const QString& folder, const QString& name) const;
    // False; tells the write watch why name of folder cannot be written when a folder on its way is a link.
    bool refused(const QString& folder, const QString& name) const;
    // True once a write of the build failed (with a ledger): the file name of folder is then noted as not written.
    bool notWriting(const QString& folder, const QString& name) const;
    // Whether an entry of that name is in folder now, for the ledger (false without one, or once it knows a file
    // replaced).
    bool isThere(const OutputFolder& site, const QString& folder, const QString& name) const;

    QString m_root;
    mutable std::shared_ptr<const OutputFolder> m_folder;
    std::shared_ptr<SiteFileLedger> m_ledger;
};
