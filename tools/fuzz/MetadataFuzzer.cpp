// Feeds arbitrary bytes to the JPEG metadata reader as the contents of a file.

#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "imaging/IPTCpicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    IPTCpicture picture;
    picture.ProcessHeader(bytes);
    if (picture.imgEXIF) {
        // Touch every key and value, as the description tokens do.
        for (int i = 0; i < picture.imgEXIF->count(); ++i)
            (void)picture.imgEXIF->value(picture.imgEXIF->key(i)).size();
    }
    return 0;
}
