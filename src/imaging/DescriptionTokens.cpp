#include "imaging/DescriptionTokens.h"

#include "imaging/IPTCpicture.h"
#include "model/FileTypes.h"
#include "platform/FileMeta.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "platform/PictureScaling.h"
#include "sitekit/Escape.h"
#include "sitekit/SiteRun.h"

#include <QFileInfo>
#include <QLocale>

namespace {

const QString kFileName = QStringLiteral("<!--ZippetFileName-->");
const QString kFileNameNoExtension = QStringLiteral("<!--ZippetFileNameNoExtension-->");
const QString kFileSize = QStringLiteral("<!--ZippetFileSize-->");
const QString kFileType = QStringLiteral("<!--ZippetFileType-->");
const QString kCreationDate = QStringLiteral("<!--ZippetCreationDate-->");
const QString kImgWidth = QStringLiteral("<!--ZippetImgWidth-->");
const QString kImgHeight = QStringLiteral("<!--ZippetImgHeight-->");
const QString kExifPrefix = QStringLiteral("<!--EXIF...");
const QString kTokenEnd = QStringLiteral("-->");

void replaceToken(QString& text, const QString& token, const QString& value)
{
    if (fw::contains(text, token))
        text = fw::replaceAll(text, token, value);
}

} // namespace

QString fileSizeText(qint64 bytes)
{
    return fw::format(double(bytes) / 1024.0, QStringLiteral("#.##")) + QStringLiteral(" kb");
}

QString CreateNewDesc(const QString& path, const QString& text, TokenTarget target)
{
    // Nothing is read from the file unless its token is present, so a text without tokens costs nothing.
    if (text.isEmpty() || !fw::contains(text, QStringLiteral("<!--")))
        return text;
    const QString native = PathCodec::toNative(fw::trim(path));
    const QFileInfo info(native);
    // Without a file the tokens stay where they are: on a page they are invisible comments, and the merchant's
    // text around them is kept whole.
    if (native.isEmpty() || !PathCodec::isPosix(native) || !info.isFile())
        return text;

    // The file's name and metadata are anybody's text: on a page they must stay text.
    const auto outside
        = [target](const QString& value) { return target == TokenTarget::Page ? Escape::htmlText(value) : value; };
    QString out = text;
    // The order binds: a value put in by one step is searched by the later ones.
    replaceToken(out, kFileName, outside(info.fileName()));
    if (fw::contains(out, kFileNameNoExtension))
        out = fw::replaceAll(
            out, kFileNameNoExtension, outside(SiteRun::GetFileNameNoSuffixWOextension(info.fileName())));
    if (fw::contains(out, kFileSize))
        out = fw::replaceAll(out, kFileSize, fileSizeText(info.size()));
    if (fw::contains(out, kFileType))
        out = fw::replaceAll(out, kFileType, FileTypes::typeOf(native));
    if (fw::contains(out, kCreationDate)) {
        const QDateTime created = FileMeta::creationDate(native);
        out = fw::replaceAll(out, kCreationDate, QLocale::system().toString(created.date(), QLocale::LongFormat));
    }
    if (fw::contains(out, kImgWidth) || fw::contains(out, kImgHeight)) {
        // The size as the picture is seen, its orientation tag applied, as the image writer turns it.
        const PictureFile picture = PictureFile::probe(native);
        const QSize size = picture.isPicture() ? picture.upright() : QSize();
        if (!size.isValid()) {
            notifier().message(QStringLiteral("unable to open picture"));
            replaceToken(out, kImgWidth, QString());
            replaceToken(out, kImgHeight, QString());
        } else {
            replaceToken(out, kImgWidth, QString::number(size.width()));
            replaceToken(out, kImgHeight, QString::number(size.height()));
        }
    }
    if (fw::contains(out, kExifPrefix)) {
        IPTCpicture reader;
        reader.ProcessHeader(native);
        if (reader.imgEXIF) {
            const MetadataDictionary& dictionary = *reader.imgEXIF;
            for (int k = 0; k < dictionary.count(); ++k) {
                const QString token = kExifPrefix + dictionary.key(k) + kTokenEnd;
                if (!fw::contains(out, token))
                    continue;
                out = fw::replaceAll(out, token, outside(dictionary.value(dictionary.key(k))));
            }
        }
    }
    return out;
}
