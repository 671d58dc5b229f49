#include "sitekit/SiteWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringEncoder>

#include <string_view>

#include "platform/PictureScaling.h"
#include "platform/FileCopy.h"
#include "platform/FileMeta.h"
#include "platform/PathCodec.h"
#include "platform/WriteWatch.h"

SiteWriter::SiteWriter(const QString& outputFolder)
{
    const QString native = PathCodec::toNative(outputFolder);
    if (PathCodec::isPosix(native))
        m_root = QDir::cleanPath(native);
}

namespace {

QString relativeOf(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

} // namespace

bool SiteWriter::isSafeFolder(const QString& folder)
{
    return folder.isEmpty() || PathCodec::isSafeRelativePath(folder);
}

QString SiteWriter::filePath(const QString& folder, const QString& name) const
{
    if (m_root.isEmpty() || !isSafeFolder(folder) || !PathCodec::isSafeComponent(name))
        return QString();
    const QString dir = folder.isEmpty() ? m_root : PathCodec::join(m_root, folder);
    // A folder of the site that is a link would lead the path outside the output folder. One the build's write watch
    // holds open (opening it now if it can) was no link when it was opened, and the build's writes go to that folder
    // whatever stands at its path since.
    if (WriteWatch* watch = WriteWatch::current(); watch && watch->folderBeneath(m_root, folder) >= 0)
        return PathCodec::join(dir, name);
    QString below = m_root;
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        below = PathCodec::join(below, part);
        if (QFileInfo(below).isSymLink())
            return QString();
    }
    return PathCodec::join(dir, name);
}

bool SiteWriter::makeFolder(const QString& folder) const
{
    if (m_root.isEmpty() || !isSafeFolder(folder))
        return false;
    // The output folder itself is made as its path says; the site's folders in it only as folders of its own.
    return QDir().mkpath(m_root) && QFileInfo(m_root).isDir() && makeFolderBeneath(m_root, folder);
}

bool SiteWriter::writeText(
    const QString& folder, const QString& name, const QString& text, const QString& creator, const QString& type) const
{
    return writeBytes(folder, name, text.toUtf8(), creator, type);
}

bool SiteWriter::writeTextPieces(const QString& folder, const QString& name, std::initializer_list<QStringView> pieces,
    const QString& creator, const QString& type) const
{
    qsizetype length = 0;
    QChar last;
    for (const QStringView piece : pieces) {
        length += piece.size();
        if (!piece.isEmpty())
            last = piece.back();
    }
    // One encoder for all the pieces: a character whose two halves stand in two pieces is written whole.
    QStringEncoder utf8(QStringEncoder::Utf8);
    QByteArray bytes(utf8.requiredSpace(length), Qt::Uninitialized);
    char* end = bytes.data();
    for (const QStringView piece : pieces)
        end = utf8.appendToBuffer(end, piece);
    bytes.truncate(end - bytes.constData());
    // Half a character without its other half is written as the replacement character U+FFFD by the encoder (and one
    // at the very end kept back), as "?" by writeText's conversion: a text that may hold one is written as writeText
    // writes it.
    if (last.isHighSurrogate()
        || std::string_view(bytes.constData(), size_t(bytes.size())).find("\xEF\xBF\xBD") != std::string_view::npos) {
        QString joined;
        joined.reserve(length);
        for (const QStringView piece : pieces)
            joined += piece;
        return writeText(folder, name, joined, creator, type);
    }
    return writeBytes(folder, name, bytes, creator, type);
}

bool SiteWriter::writeBytes(const QString& folder, const QString& name, const QByteArray& bytes, const QString& creator,
    const QString& type) const
{
    const QString path = filePath(folder, name);
    if (path.isEmpty())
        return false;
    if (!writeFileReplacingBeneath(m_root, relativeOf(folder, name), bytes))
        return false;
    if (!creator.isEmpty() || !type.isEmpty())
        FileMeta::setCreatorType(path, creator, type);
    return true;
}

bool SiteWriter::copyFile(const QString& sourcePath, const QString& folder, const QString& name) const
{
    const QString target = filePath(folder, name);
    if (target.isEmpty())
        return false;
    const QString source = PathCodec::toNative(sourcePath);
    // Already in place only when the site's own file is the source itself, not a link to it: a link is replaced.
    const QFileInfo placed(target);
    if (!placed.isSymLink() && placed.isFile() && QFileInfo(source).canonicalFilePath() == placed.canonicalFilePath())
        return true;
    return copyFileReplacingBeneath(source, m_root, relativeOf(folder, name));
}

bool SiteWriter::removeFile(const QString& folder, const QString& name) const
{
    if (filePath(folder, name).isEmpty())
        return false;
    return removeFileGuarded(m_root, relativeOf(folder, name));
}

bool SiteWriter::copyPicture(const QString& sourcePath, const QString& folder, const QString& name) const
{
    static const QHash<QString, QByteArray> kinds = {
        { QStringLiteral("jpg"), "jpeg" },
        { QStringLiteral("jpeg"), "jpeg" },
        { QStringLiteral("jpe"), "jpeg" },
        { QStringLiteral("gif"), "gif" },
        { QStringLiteral("png"), "png" },
        { QStringLiteral("bmp"), "bmp" },
        { QStringLiteral("webp"), "webp" },
        { QStringLiteral("tif"), "tiff" },
        { QStringLiteral("tiff"), "tiff" },
    };
    const QString source = PathCodec::toNative(sourcePath);
    const QByteArray claimed = kinds.value(QFileInfo(source).suffix().toLower());
    if (claimed.isEmpty() || !QFileInfo(source).isFile())
        return false;
    const PictureFile picture = PictureFile::probe(source);
    if (picture.format != claimed || !picture.damage.isEmpty())
        return false;
    return copyFile(sourcePath, folder, name);
}
