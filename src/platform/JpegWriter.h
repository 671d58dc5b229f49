#pragma once

#include <QImage>

class QIODevice;

/**
 * Writes a picture to a device as a JPEG file, as QImageWriter(device, "jpeg") with that quality writes it (the same
 * bytes: the colour profile of the picture goes into the file), through Qt's JPEG plugin alone. QImageWriter asks
 * every picture plugin in turn whether it writes JPEG, which loads each of them with the libraries it needs (TIFF,
 * WebP, MNG ...) before the JPEG one answers: for a build that writes no picture but its logo, that is most of the
 * picture work. Where the JPEG plugin cannot be found on its own, QImageWriter writes the file. Safe to call on any
 * thread. False when the picture could not be written.
 */
bool writeJpegPicture(QIODevice* device, const QImage& picture, int quality);
