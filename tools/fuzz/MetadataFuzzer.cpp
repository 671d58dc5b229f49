// Feeds arbitrary bytes to the readers of a picture file's header: the JPEG metadata reader, as the contents of a file,
// and the picture header check that every decoder of the program goes through, on a file of those bytes. run.sh caps
// every allocation, so that bytes claiming more than they hold fail the run where they make a reader allocate it.

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include "imaging/IPTCpicture.h"
#include "platform/PictureScaling.h"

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
    // The same bytes as a picture file, held in memory and named through this process's descriptors.
    const int fd = memfd_create("picture", MFD_CLOEXEC);
    if (fd >= 0) {
        if (::write(fd, data, size) == ssize_t(size)) {
            const PictureFile file = PictureFile::probe(QStringLiteral("/proc/self/fd/%1").arg(fd));
            (void)file.isPicture();
        }
        ::close(fd);
    }
    return 0;
}
