#!/bin/sh
# Draws the picture frames that ship with the program:
#   frames/f<N>_<part>.gif     the eight parts of frame set N (1 .. 5) that a site build copies into "images" and
#                              lays around each picture with an HTML table (set 2 is the one the build uses);
#   ../frame images/<Name>.png whole frame pictures that the watermark editor offers for its image frame.
# Every frame is a moulding of concentric one-pixel rings, lit from the top left: the top and left sides use the
# light shades, the bottom and right sides the dark ones, and the corners meet on the diagonal. Drawing the parts
# as crops of one frame keeps corners and edges matching, and every edge is the same along its length, so a
# browser (or the frame renderer) may stretch it to any length.
# Needs ImageMagick's convert. Run it once after changing a style; the pictures are kept in git.
set -eu
cd "$(dirname "$0")"

# shade HEX FACTOR: the colour HEX ("#rrggbb") with each channel multiplied by FACTOR (clamped to 0 .. 255).
shade() {
    echo "$1" | awk -v f="$2" '{
        s = substr($0, 2)
        out = "#"
        for (i = 0; i < 3; i++) {
            v = 0
            for (j = 1; j <= 2; j++) v = v * 16 + index("0123456789abcdef", tolower(substr(s, 2 * i + j, 1))) - 1
            v = int(v * f + 0.5)
            if (v > 255) v = 255
            if (v < 0) v = 0
            out = out sprintf("%02x", v)
        }
        print out
    }'
}

# ring_colour BASE RING WIDTH: the base colour of ring RING (0 outermost) of a moulding WIDTH rings wide: a dark
# outer edge, a rounded face that is brightest a third of the way in, and a dark lip next to the picture.
ring_colour() {
    f=$(awk -v r="$2" -v w="$3" 'BEGIN {
        if (r == 0 || r == w - 1) { print 0.45; exit }
        t = r / (w - 1)
        peak = 1 / 3
        d = (t < peak) ? (peak - t) / peak : (t - peak) / (1 - peak)
        printf "%.3f\n", 1.25 - 0.55 * d * d
    }')
    shade "$1" "$f"
}

# frame OUT SIZE WIDTH BASE INSIDE: draws a square frame picture SIZE pixels wide with a moulding WIDTH pixels wide
# in the colour BASE around an inside filled with INSIDE, and writes it to OUT.
frame() {
    out="$1"
    size="$2"
    width="$3"
    base="$4"
    inside="$5"
    light=""
    dark=""
    i=0
    while [ "$i" -lt "$width" ]; do
        c=$(ring_colour "$base" "$i" "$width")
        l=$(shade "$c" 1.18)
        d=$(shade "$c" 0.72)
        e=$((size - 1 - i))
        light="$light -fill '$l' -draw 'rectangle $i,$i $e,$e'"
        dark="$dark -fill '$d' -draw 'rectangle $i,$i $e,$e'"
        i=$((i + 1))
    done
    e=$((size - 1 - width))
    light="$light -fill '$inside' -draw 'rectangle $width,$width $e,$e'"
    dark="$dark -fill '$inside' -draw 'rectangle $width,$width $e,$e'"
    last=$((size - 1))
    # The dark rings show below the diagonal from the top-right to the bottom-left corner.
    eval "convert -size ${size}x${size} xc:white $light /tmp/frame-light.$$.png"
    eval "convert -size ${size}x${size} xc:white $dark /tmp/frame-dark.$$.png"
    convert -size "${size}x${size}" xc:black -fill white -draw "polygon $last,0 $last,$last 0,$last" \
        /tmp/frame-mask.$$.png
    convert /tmp/frame-light.$$.png /tmp/frame-dark.$$.png /tmp/frame-mask.$$.png -composite "$out"
    rm -f /tmp/frame-light.$$.png /tmp/frame-dark.$$.png /tmp/frame-mask.$$.png
}

# parts SET WIDTH BASE: the eight parts of frame set SET, cut from one frame with a moulding WIDTH pixels wide.
# Corners are WIDTH x WIDTH; the top and bottom edges are EDGE x WIDTH, the side edges WIDTH x EDGE. The page
# takes the frame width from the height of the top edge.
EDGE=32
parts() {
    set_="$1"
    w="$2"
    size=$((2 * w + EDGE))
    frame /tmp/frame-whole.$$.png "$size" "$w" "$3" white
    far=$((w + EDGE))
    crop() {
        convert /tmp/frame-whole.$$.png -crop "$1+$2+$3" +repage +dither -colors 64 "f${set_}_$4.gif"
    }
    crop "${w}x${w}" 0 0 tl
    crop "${EDGE}x${w}" "$w" 0 t
    crop "${w}x${w}" "$far" 0 tr
    crop "${w}x${EDGE}" 0 "$w" l
    crop "${w}x${EDGE}" "$far" "$w" r
    crop "${w}x${w}" 0 "$far" bl
    crop "${EDGE}x${w}" "$w" "$far" b
    crop "${w}x${w}" "$far" "$far" br
    rm -f /tmp/frame-whole.$$.png
}

parts 1 12 "#3a3a3a"    # black, narrow
parts 2 16 "#b08a3c"    # gold moulding: the set the site build uses
parts 3 20 "#6b4428"    # walnut
parts 4 14 "#979ca3"    # silver
parts 5 12 "#d8d2c4"    # ivory

# Whole frame pictures for the watermark editor: 240 x 240 with a 25-pixel moulding (the editor's default frame
# width), so that the frame renderer's corner pieces and edge samples fall inside the moulding.
mkdir -p "../frame images"
frame "../frame images/Black.png" 240 25 "#3a3a3a" white
frame "../frame images/Gold.png" 240 25 "#b08a3c" white
frame "../frame images/Silver.png" 240 25 "#979ca3" white
frame "../frame images/Walnut.png" 240 25 "#6b4428" white
