#!/bin/sh
# Remakes the seed JPEGs of the metadata reader's fuzzer in tests/data/jpeg-seeds/ (ImageMagick, exiv2, exiftool).
set -eu
out=$(cd "$(dirname "$0")/../.." && pwd)/tests/data/jpeg-seeds
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

convert -size 16x12 xc:'#c04020' -quality 40 "$tmp/base.jpg"
convert -size 8x6 xc:'#2040c0' -quality 40 "$tmp/thumb.jpg"

# Little-endian EXIF with a sub-directory, an interoperability directory and IPTC after it.
cp "$tmp/base.jpg" "$out/le-exif-iptc.jpg"
exiv2 -q \
    -M"set Exif.Image.Make Canon" -M"set Exif.Image.Model PowerShot S95" \
    -M"set Exif.Image.DateTime 2009:03:14 15:09:26" -M"set Exif.Image.Orientation 6" \
    -M"set Exif.Image.XResolution 72/1" -M"set Exif.Image.ResolutionUnit 2" \
    -M"set Exif.Photo.ExposureTime 1/60" -M"set Exif.Photo.FNumber 28/10" -M"set Exif.Photo.FocalLength 58/10" \
    -M"set Exif.Photo.ExposureBiasValue -2/3" -M"set Exif.Photo.ISOSpeedRatings 100" -M"set Exif.Photo.Flash 16" \
    -M"set Exif.Photo.MeteringMode 5" -M"set Exif.Photo.ColorSpace 1" -M"set Exif.Photo.PixelXDimension 640" \
    -M"set Exif.Photo.ExifVersion 48 50 50 48" -M"set Exif.Photo.ComponentsConfiguration 1 2 3 0" \
    -M"set Exif.Iop.InteroperabilityIndex R98" \
    -M"set Iptc.Application2.City Zürich" -M"set Iptc.Application2.Keywords beach" \
    -M"set Iptc.Application2.Caption A caption" -M"set Iptc.Application2.Byline Ann Example" \
    mo "$out/le-exif-iptc.jpg"

# Big-endian EXIF with a thumbnail directory.
cp "$tmp/base.jpg" "$out/be-exif-thumb.jpg"
exiftool -q -overwrite_original -ExifByteOrder=MM -Make=Nikon -Model="D70" -Orientation#=3 \
    -ExposureTime=0.004 -FNumber=5.6 -FocalLength=35 -ExposureProgram#=3 -LightSource#=10 \
    -ExifImageWidth=1024 -UserComment="hello" "-ThumbnailImage<=$tmp/thumb.jpg" \
    -IPTC:City=Oslo -IPTC:ObjectName=Fjord "$out/be-exif-thumb.jpg"

# IPTC before EXIF: the APP13 segment moved in front of the APP1 segment.
python3 - "$out/le-exif-iptc.jpg" "$out/iptc-first.jpg" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
pos, segs = 2, []
while data[pos] == 0xFF and data[pos + 1] not in (0xDA, 0xD9):
    length = int.from_bytes(data[pos + 2:pos + 4], 'big')
    segs.append(data[pos:pos + 2 + length])
    pos += 2 + length
app13 = [s for s in segs if s[1] == 0xED]
rest = [s for s in segs if s[1] != 0xED]
open(sys.argv[2], 'wb').write(data[:2] + b''.join(app13 + rest) + data[pos:])
PY

# No metadata at all.
cp "$tmp/base.jpg" "$out/plain.jpg"
ls -l "$out"
