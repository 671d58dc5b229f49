#include "platform/JpegWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageWriter>
#include <QPluginLoader>

#include <memory>

namespace {

// Qt's JPEG plugin, found in the folders Qt looks for plugins in; none where it is not there as a plugin of its own.
QImageIOPlugin* jpegPlugin()
{
    static QImageIOPlugin* const plugin = []() -> QImageIOPlugin* {
        const QStringList folders = QCoreApplication::libraryPaths();
        for (const QString& folder : folders) {
            const QString path = QDir(folder).filePath(QStringLiteral("imageformats/libqjpeg.so"));
            if (!QFileInfo(path).isFile())
                continue;
            QPluginLoader loader(path);
            auto* found = qobject_cast<QImageIOPlugin*>(loader.instance());
            if (found && (found->capabilities(nullptr, "jpeg") & QImageIOPlugin::CanWrite))
                return found; // stays loaded for the length of the program
        }
        return nullptr;
    }();
    return plugin;
}

} // namespace

bool writeJpegPicture(QIODevice* device, const QImage& picture, int quality)
{
    if (picture.isNull() || !device)
        return false;
    QImageIOPlugin* plugin = jpegPlugin();
    std::unique_ptr<QImageIOHandler> handler(plugin ? plugin->create(device, "jpeg") : nullptr);
    if (!handler) {
        QImageWriter writer(device, "jpeg");
        writer.setQuality(quality);
        return writer.write(picture);
    }
    // The options QImageWriter::write sets on the handler, with its values for a writer that was given only the
    // quality, so that the file comes out the same.
    using Option = QImageIOHandler::ImageOption;
    const auto set = [&handler](Option option, const QVariant& value) {
        if (handler->supportsOption(option))
            handler->setOption(option, value);
    };
    set(QImageIOHandler::Quality, quality);
    set(QImageIOHandler::CompressionRatio, -1);
    set(QImageIOHandler::Gamma, 0.0f);
    set(QImageIOHandler::OptimizedWrite, false);
    set(QImageIOHandler::ProgressiveScanWrite, false);
    set(QImageIOHandler::ImageTransformation, int(QImageIOHandler::TransformationNone));
    return handler->write(picture);
}
