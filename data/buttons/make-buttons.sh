#!/bin/sh
# Draws the five image themes of the cart buttons into cart1 .. cart5 beside this script: twelve GIF buttons per
# theme, one style per theme, with the file names that the button writers and the theme window look for.
# Needs ImageMagick's convert and the DejaVu fonts. Run it once after changing a style; the GIFs are kept in git.
set -eu
cd "$(dirname "$0")"

HEIGHT=24
PAD=12

# button THEME FILE TEXT: draws one button with the style variables of the current theme.
button() {
    dir="cart$1"
    file="$2"
    text="$3"
    mkdir -p "$dir"
    textwidth=$(convert -font "$FONT" -pointsize "$POINTS" label:"$text" -format %w info:)
    w=$((textwidth + 2 * PAD))
    h=$HEIGHT
    x1=$((w - 1))
    y1=$((h - 1))
    inset=$((STROKE / 2))
    convert -size "${w}x${h}" gradient:"$TOP-$BOTTOM" \
        \( -size "${w}x${h}" xc:black -fill white -draw "roundrectangle 0,0 $x1,$y1 $RADIUS,$RADIUS" \) \
        -alpha off -compose CopyOpacity -composite -compose Over \
        -fill none -stroke "$BORDER" -strokewidth "$STROKE" \
        -draw "roundrectangle $inset,$inset $((x1 - inset)),$((y1 - inset)) $RADIUS,$RADIUS" \
        -stroke none -fill "$TEXT" -font "$FONT" -pointsize "$POINTS" -gravity center -annotate +0+0 "$text" \
        -channel A -threshold 50% +channel +dither \
        "$dir/$file"
}

# theme NUMBER: all twelve buttons in the style variables set just before.
theme() {
    button "$1" viewcartPic1.gif "View Cart"
    button "$1" viewAlbumPic1.gif "View Album"
    button "$1" CheckoutPic1.gif "Checkout"
    button "$1" DeletePic1.gif "Delete"
    button "$1" EmptycartPic1.gif "Empty Cart"
    button "$1" HomePic1.gif "Home"
    button "$1" viewIndexPic1.gif "View Index"
    button "$1" NextpagePic1.gif "Next »"
    button "$1" previousPagePic1.gif "« Previous"
    button "$1" submitPic1.gif "Submit Order"
    button "$1" addToCartPic1.gif "Add to Cart"
    button "$1" ChangePic1.gif "Change"
}

# 1: blue gloss, white bold text
FONT=DejaVu-Sans-Bold POINTS=11 TOP="#6fa8dc" BOTTOM="#2a6099" BORDER="#1c4570" STROKE=1 TEXT=white RADIUS=5
theme 1

# 2: green pill, white bold text
FONT=DejaVu-Sans-Bold POINTS=11 TOP="#9bd77a" BOTTOM="#3f8f22" BORDER="#2f6b19" STROKE=1 TEXT=white RADIUS=11
theme 2

# 3: charcoal, orange bold text
FONT=DejaVu-Sans-Bold POINTS=11 TOP="#5a5a5a" BOTTOM="#1e1e1e" BORDER="#000000" STROKE=1 TEXT="#ffaa33" RADIUS=3
theme 3

# 4: classic grey bevel, dark text
FONT=DejaVu-Sans POINTS=12 TOP="#ffffff" BOTTOM="#cfcfcf" BORDER="#7a7a7a" STROKE=1 TEXT="#202020" RADIUS=2
theme 4

# 5: white with a teal outline, teal bold text
FONT=DejaVu-Sans-Bold POINTS=11 TOP="#ffffff" BOTTOM="#e6f4f2" BORDER="#00796b" STROKE=2 TEXT="#00695c" RADIUS=4
theme 5
