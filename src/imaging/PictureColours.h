#pragma once

#include <QImage>
#include <QSize>
#include <QString>

struct PictureFile;

/**
 * The colours of a source picture made fit for the files a build writes and for the screen. The framework's reader
 * turns a CMYK JPEG or TIFF into RGB by the plain ink formula (a 16-bit CMYK TIFF not at all) and leaves its press
 * profile on the result, and it keeps grey
 * and 16-bit pictures in forms that a JPEG or a screen takes differently: written as they come, such pictures show in
 * wrong colours. Every function here reads its arguments only, so pictures can be read on several threads at once.
 */

/// The source's stored pixels (no turn applied; atLeast as for PictureFile::decode), as 8-bit RGB: a CMYK (or YCCK)
/// JPEG or a CMYK TIFF with its colours through its own profile, as browsers render it (the perceptual rendering), a
/// CMYK one without a profile by the plain ink formula, a grey picture as RGB, a 16-bit picture reduced to 8 bits;
/// each in sRGB with no colour space attached, except an RGB picture whose RGB profile the framework applies, which
/// keeps its pixels and that profile. Null when the file cannot be decoded.
QImage decodeInOutputColours(const PictureFile& source, const QSize& atLeast = QSize());

/// A picture file as it is meant to be seen (its orientation tag applied) with its colours in sRGB and no colour
/// space attached: what the screen shows without a colour space. Null when the file is no picture.
QImage readPictureInSrgb(const QString& path);
/// The same for a file whose header was read already, decoded no smaller than atLeast (in the sides it is seen with)
/// where its kind can be decoded at a reduced size: for a window that shows it small.
QImage readPictureInSrgb(const PictureFile& file, const QSize& atLeast = QSize());
