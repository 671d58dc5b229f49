#!/bin/sh
# Times real site builds from a folder import of N large JPEGs (24 megapixels, with a colour profile and EXIF
# data): the folder is imported with `kestrix-devtool import` into a project with scaled images 600 high and
# thumbnails 100 high (JPEG quality 85), once without and once with a text watermark, and each project is built with
# `kestrix-devtool build` on one thread and on all cores, under GNU time (wall clock, peak memory). In the same run
# vipsthumbnail makes the same two sizes from the same files with the same number of parallel processes, and the
# ratios are printed. When kestrix-imagebench is built too, the image stage alone is timed as a second figure, and the
# unmarked build on all cores is timed again on the same sources as a camera held upside down with a wide-gamut
# profile writes them (turned a half by their orientation tag, so that the images keep their sizes and the decoder its
# work, with an Adobe RGB profile), for what turning and colour conversion cost. Then one photo of 50 megapixels and
# one of 200 are built at full size with the watermark, for the peak memory of the largest pictures. Last, the photo of
# 50 megapixels as a PNG and as a CMYK TIFF with a press profile (LZW, strips of 128 rows, as vips writes them): each is
# imported alone (the import reads its size and makes its preview), and built scaled without and with the watermark,
# for the time and the peak memory of each.
#
# Usage: tools/bench/run.sh [N] [BUILD_DIR...]      (N defaults to twice the number of cores)
# With several build folders (this build and an earlier one, say), every figure is measured for each of them on the
# same sources, their runs taking turns, so that both see the machine alike; the last lines compare each build with
# the first one named.
# Each figure is the best of REPEAT runs (default 3), so that other work on the machine disturbs it less.
# Needs: ImageMagick (convert), exiv2, vips and vipsthumbnail, GNU time (/usr/bin/time), bc, a built kestrix-devtool.
# A CMYK press profile is taken from Ghostscript's (/usr/share/color/icc/ghostscript/default_cmyk.icc) where it is
# there; without it ImageMagick makes the TIFF's inks by its own formula, and the TIFF carries no profile.
set -eu

CORES=$(nproc)
N=$((CORES * 2))
case "${1:-}" in
    '' | *[!0-9]*) ;;
    *) N=$1; shift ;;
esac
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
[ "$#" -gt 0 ] || set -- "$ROOT/build"
REPEAT=${REPEAT:-3}
BUILDS=0
for b in "$@"; do
    BUILDS=$((BUILDS + 1))
    [ -x "$b/bin/kestrix-devtool" ] || { echo "build kestrix-devtool first ($b/bin/kestrix-devtool)" >&2; exit 2; }
    eval "BUILD_$BUILDS=\$(cd \"\$b\" && pwd)"
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/src" "$WORK/home"
# The tool keeps its recent files and settings under a home of its own, not the user's.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" XDG_DATA_HOME="$WORK/home/data"
export XDG_CACHE_HOME="$WORK/home/cache" XDG_RUNTIME_DIR="$WORK/home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

echo "load average before the run: $(cut -d' ' -f1-3 /proc/loadavg) ($CORES cores)" >&2

build() { eval "echo \"\$BUILD_$1\""; }  # index -> build folder
devtool() { echo "$(build "$1")/bin/kestrix-devtool"; }
imagebench() { echo "$(build "$1")/bin/kestrix-imagebench"; }

# One 6000 x 4000 source with photo-like detail, an embedded profile and camera data; the others are copies
# that differ in their EXIF text, so every file is read from its own bytes.
PROFILE=/usr/share/color/icc/ghostscript/srgb.icc
echo "making $N sources of 6000x4000 ..." >&2
convert -size 1500x1000 plasma:fractal -resize '6000x4000!' -attenuate 0.6 +noise Gaussian \
    ${PROFILE:+$( [ -f "$PROFILE" ] && echo "-profile $PROFILE")} -quality 92 "$WORK/base.jpg"
exiv2 -M"set Exif.Image.Make Kestrix" -M"set Exif.Image.Model Bench Camera" \
      -M"set Exif.Photo.DateTimeOriginal 2026:12:17 10:00:00" -M"set Exif.Photo.FNumber 28/10" "$WORK/base.jpg"
i=1
while [ "$i" -le "$N" ]; do
    f=$(printf '%s/src/img%03d.jpg' "$WORK" "$i")
    cp "$WORK/base.jpg" "$f"
    exiv2 -M"set Exif.Image.ImageDescription frame $i" "$f"
    i=$((i + 1))
done
exiv2 -pS "$WORK/src/img001.jpg" | grep -q ICC_PROFILE && echo "sources carry an ICC profile" >&2
HAVE_TAGGED=0
k=1
while [ "$k" -le "$BUILDS" ]; do
    if [ "$HAVE_TAGGED" = 0 ] && [ -x "$(imagebench "$k")" ] &&
            "$(imagebench "$k")" --adobe-rgb-profile "$WORK/adobe.icc" 2> /dev/null; then
        HAVE_TAGGED=1
    fi
    k=$((k + 1))
done
if [ "$HAVE_TAGGED" = 1 ]; then
    mkdir -p "$WORK/tagged"
    for f in "$WORK"/src/*.jpg; do
        t="$WORK/tagged/$(basename "$f")"
        cp "$f" "$t"
        cp "$WORK/adobe.icc" "${t%.jpg}.icc"
        exiv2 -M"set Exif.Image.Orientation 3" "$t"
        exiv2 -iC insert "$t"
        rm "${t%.jpg}.icc"
    done
fi
# The largest photos: 50 megapixels, and 200 made from it by vips (ImageMagick's limits refuse such a size).
echo "making photos of 50 and 200 megapixels ..." >&2
mkdir -p "$WORK/big50" "$WORK/big200"
convert -size 1500x1000 plasma:fractal -resize '8660x5774!' -attenuate 0.6 +noise Gaussian -quality 92 \
    "$WORK/big50/photo50.jpg"
command vips resize "$WORK/big50/photo50.jpg" "$WORK/big200/photo200.jpg[Q=90]" 2
echo "making a PNG and a CMYK TIFF of 50 megapixels ..." >&2
mkdir -p "$WORK/png50" "$WORK/tiff50"
command vips copy "$WORK/big50/photo50.jpg" "$WORK/png50/photo50.png"
PRESS=/usr/share/color/icc/ghostscript/default_cmyk.icc
if [ -f "$PRESS" ]; then
    command vips icc_export "$WORK/big50/photo50.jpg" "$WORK/tiff50/photo50.tif[compression=lzw]" --output-profile "$PRESS"
else
    convert "$WORK/big50/photo50.jpg" -colorspace CMYK -compress LZW "$WORK/tiff50/photo50.tif"
fi

# The settings the imported projects start with: a project file of settings only (no product), as the program
# writes them. The watermark is the proofing kind: a light text with the file name across half the picture and a
# bottom border.
CR=$(printf '\r')
el() { printf '<%s>%s</%s>\r' "$1" "$2" "$1"; }  # one settings element
settings() {  # watermark 0/1, scaled true/false -> project text on stdout
    printf '%s' "$CR$CR"
    el outfield ""
    el Img_Height "$2"
    el Img_Height_Size 600
    el Thumbail_Size 100
    if [ "$1" = 1 ]; then
        el WATERMARKBox true
        printf '%s' "$CR"
        el ZNT.W1Text "PROOF <!--ZippetFileName-->"
        el ZNT.w1size 12
        el ZNT.W1Color FFFFFF
        el ZNT.W1Transparency 160
        el ZNT.WaterVars.w1scale true
        el ZNT.WaterVars.W1ScalePop 2
        el ZNT.W1Position 4
        el ZNT.BorderBottom true
        el ZNT.BorderBottomHeight 40
    else
        el WATERMARKBox false
    fi
}
settings 0 true > "$WORK/base0.shoplet"
settings 1 true > "$WORK/base1.shoplet"
settings 1 false > "$WORK/basebig.shoplet"
importInto() {  # build index, folder, project name, base
    "$(devtool "$1")" import "$2" "$WORK/$3-$1.shoplet" "$WORK/$4.shoplet" >&2 || { echo "import failed" >&2; exit 1; }
}
# Each build imports its own projects, so that each reads a project as it writes them.
k=1
while [ "$k" -le "$BUILDS" ]; do
    importInto "$k" "$WORK/src" project0 base0
    importInto "$k" "$WORK/src" project1 base1
    [ "$HAVE_TAGGED" = 1 ] && importInto "$k" "$WORK/tagged" projectt base0
    importInto "$k" "$WORK/big50" projectb50 basebig
    importInto "$k" "$WORK/big200" projectb200 basebig
    importInto "$k" "$WORK/png50" projectp50 base0
    importInto "$k" "$WORK/png50" projectpw50 base1
    importInto "$k" "$WORK/tiff50" projectt50 base0
    importInto "$k" "$WORK/tiff50" projecttw50 base1
    k=$((k + 1))
done

now() { date +%s.%N; }
rate() { echo "$1 / $2" | bc -l | xargs printf '%.2f'; }
peakKB() { sed -n 's/.*Maximum resident set size (kbytes): //p' "$1"; }

site() {  # build index, threads, project (0, 1, t, b50, b200), images expected -> "images/s peakKB seconds"
    rm -rf "$WORK/out"
    start=$(now)
    if ! /usr/bin/time -v -o "$WORK/time.txt" "$(devtool "$1")" --threads "$2" build "$WORK/project$3-$1.shoplet" \
            "$WORK/out" > "$WORK/build.txt" 2> "$WORK/build-err.txt"; then
        echo "the build failed:" >&2
        tail -5 "$WORK/build.txt" "$WORK/build-err.txt" >&2
        exit 1
    fi
    end=$(now)
    made=$(ls "$WORK/out/images" | wc -l)
    thumbs=$(ls "$WORK/out/thumbnails" | wc -l)
    [ "$made" -eq "$4" ] && [ "$thumbs" -eq "$4" ] ||
        { echo "the build made $made images and $thumbs thumbnails of $4" >&2; exit 1; }
    secs=$(echo "$end - $start" | bc -l)
    echo "$(rate "$4" "$secs") $(peakKB "$WORK/time.txt") $(printf '%.2f' "$secs")"
}

importing() {  # build index, folder -> "imports/s peakKB seconds" of an import of the folder into a new project
    start=$(now)
    if ! /usr/bin/time -v -o "$WORK/time.txt" "$(devtool "$1")" import "$2" "$WORK/imported.shoplet" \
            > "$WORK/import.txt" 2>&1; then
        echo "the import failed:" >&2
        tail -5 "$WORK/import.txt" >&2
        exit 1
    fi
    end=$(now)
    secs=$(echo "$end - $start" | bc -l)
    echo "$(rate 1 "$secs") $(peakKB "$WORK/time.txt") $(printf '%.2f' "$secs")"
}

stage() {  # build index, threads, extra options -> "images/s peakKB" of kestrix-imagebench (image stage only);
           # "- 0" where the build has no benchmark or its benchmark writes fewer pictures than it times
    rm -rf "$WORK/bout"
    if [ ! -x "$(imagebench "$1")" ] || ! /usr/bin/time -v -o "$WORK/time.txt" "$(imagebench "$1")" --threads "$2" \
            $3 "$WORK/bout" "$WORK"/src/*.jpg > "$WORK/bench.txt" 2> "$WORK/bench-err.txt" ||
            [ "$(ls "$WORK/bout/images" 2> /dev/null | wc -l)" -ne "$N" ]; then
        echo "- 0"
        return
    fi
    echo "$(sed -n 's/.*, \([0-9.]*\) images\/s.*/\1/p' "$WORK/bench.txt") $(peakKB "$WORK/time.txt")"
}

vips() {  # parallel processes -> "images/s peakKB(of one process)"
    rm -rf "$WORK/vout"
    mkdir -p "$WORK/vout"
    start=$(now)
    ls "$WORK"/src/*.jpg | VIPS_CONCURRENCY=1 xargs -P "$1" -I{} sh -c \
        'vipsthumbnail "$1" --size x600 -o "$2/%s_600.jpg[Q=85]" &&
         vipsthumbnail "$1" --size x100 -o "$2/%s_100.jpg[Q=85]"' \
        sh {} "$WORK/vout"
    end=$(now)
    /usr/bin/time -v -o "$WORK/vtime.txt" env VIPS_CONCURRENCY=1 vipsthumbnail "$WORK/src/img001.jpg" --size x600 \
        -o "$WORK/vout/peak.jpg[Q=85]"
    echo "$(rate "$N" "$(echo "$end - $start" | bc -l)") $(peakKB "$WORK/vtime.txt")"
}

# Runs a measure REPEAT times for every build, the builds taking turns, and keeps for each build the run with the
# highest rate (its whole line) in the variable NAME_<build index>.
best() {  # NAME, command with @ for the build index...
    name=$1
    shift
    k=1
    while [ "$k" -le "$BUILDS" ]; do
        eval "${name}_$k=0"
        k=$((k + 1))
    done
    r=0
    while [ "$r" -lt "$REPEAT" ]; do
        k=1
        while [ "$k" -le "$BUILDS" ]; do
            cmd=""
            for a in "$@"; do
                [ "$a" = @ ] && a=$k
                cmd="$cmd \"$a\""
            done
            x=$(eval "$cmd")
            eval "b=\$${name}_$k"
            keep=0
            if [ "$b" = 0 ] || [ "${b%% *}" = - ]; then
                keep=1
            elif [ "${x%% *}" != - ] && [ "$(echo "${x%% *} > ${b%% *}" | bc -l)" = 1 ]; then
                keep=1
            fi
            [ "$keep" = 1 ] && eval "${name}_$k=\$x"
            k=$((k + 1))
        done
        r=$((r + 1))
    done
}
field() { eval "echo \$$1_$2" | cut -d' ' -f"$3"; }  # NAME, build index, field number

echo "building sites ..." >&2
best S1 site @ 1 0 "$N"
best SA site @ "$CORES" 0 "$N"
best W1 site @ 1 1 "$N"
best WA site @ "$CORES" 1 "$N"
if [ "$HAVE_TAGGED" = 1 ]; then
    best TA site @ "$CORES" t "$N"
    # The plain sources again, right after, so that both figures see the machine alike.
    best SB site @ "$CORES" 0 "$N"
fi
echo "building the largest photos ..." >&2
best B50 site @ "$CORES" b50 1
best B200 site @ "$CORES" b200 1
echo "importing and building the largest PNG and TIFF ..." >&2
best IP importing @ "$WORK/png50"
best IT importing @ "$WORK/tiff50"
best SP site @ "$CORES" p50 1
best ST site @ "$CORES" t50 1
best WP site @ "$CORES" pw50 1
best WT site @ "$CORES" tw50 1
echo "timing vipsthumbnail ..." >&2
bestVips() {  # parallel processes -> the line of vips() with the highest rate of REPEAT runs
    b="0"
    r=0
    while [ "$r" -lt "$REPEAT" ]; do
        x=$(vips "$1")
        if [ "$(echo "${x%% *} > ${b%% *}" | bc -l)" = 1 ]; then b=$x; fi
        r=$((r + 1))
    done
    echo "$b"
}
set -- $(bestVips 1)
V1_RATE=$1 V_PEAK=$2
set -- $(bestVips "$CORES")
VA_RATE=$1
echo "timing the image stage alone ..." >&2
best G1 stage @ 1 ""
best GA stage @ "$CORES" ""
best GW stage @ "$CORES" "--watermark"

ratio() { echo "$1 / $2" | bc -l | xargs printf '%.2f'; }
mb() { [ "$1" -gt 0 ] 2> /dev/null && echo "$(($1 / 1024)) MB" || echo "-"; }
perWorker() { echo "$(($1 / 1024 / $2)) MB"; }
row() {  # label, NAME, build index, workers (0: no per-worker column)
    line=$(eval "echo \$$2_$3")
    set -- "$1" "$line" "$4"
    rate=$(echo "$2" | cut -d' ' -f1)
    peak=$(echo "$2" | cut -d' ' -f2)
    secs=$(echo "$2" | cut -d' ' -f3)
    if [ "$3" -gt 0 ]; then
        printf '%-50s %9s %8s %12s %16s\n' "$1" "$rate" "$secs" "$(mb "$peak")" "$(perWorker "$peak" "$3")"
    else
        printf '%-50s %9s %8s %12s\n' "$1" "$rate" "$secs" "$(mb "$peak")"
    fi
}
echo
echo "site builds from a folder import of $N sources of 24 megapixels (scaled 600 high + thumbnail 100 high," \
     "JPEG quality 85), best of $REPEAT runs; load average now $(cut -d' ' -f1-3 /proc/loadavg)"
k=1
while [ "$k" -le "$BUILDS" ]; do
    echo
    echo "build $k: $(build "$k") ($(git -C "$(build "$k")/.." log -1 --format=%h 2> /dev/null || echo "no commit known"))"
    printf '%-50s %9s %8s %12s %16s\n' "" "images/s" "seconds" "peak memory" "peak per worker"
    row "kestrix build, 1 thread" S1 "$k" 1
    row "kestrix build, $CORES threads" SA "$k" "$CORES"
    row "kestrix build, 1 thread, with watermark" W1 "$k" 1
    row "kestrix build, $CORES threads, with watermark" WA "$k" "$CORES"
    [ "$HAVE_TAGGED" = 1 ] && row "kestrix build, $CORES threads, turned, Adobe RGB" TA "$k" "$CORES"
    row "full size with watermark, 50 megapixels" B50 "$k" 0
    row "full size with watermark, 200 megapixels" B200 "$k" 0
    row "import of a 50-megapixel PNG (imports/s)" IP "$k" 0
    row "import of a 50-megapixel CMYK TIFF (imports/s)" IT "$k" 0
    row "scaled, 50-megapixel PNG" SP "$k" 0
    row "scaled, 50-megapixel CMYK TIFF" ST "$k" 0
    row "scaled with watermark, 50-megapixel PNG" WP "$k" 0
    row "scaled with watermark, 50-megapixel CMYK TIFF" WT "$k" 0
    row "image stage alone (imagebench), 1 thread" G1 "$k" 0
    row "image stage alone, $CORES threads" GA "$k" 0
    row "image stage alone, $CORES threads, watermark" GW "$k" 0
    echo "ratio kestrix build / vipsthumbnail, 1 thread:                  $(ratio "$(field S1 "$k" 1)" "$V1_RATE")"
    echo "ratio kestrix build / vipsthumbnail, $CORES threads:                 $(ratio "$(field SA "$k" 1)" "$VA_RATE")"
    echo "ratio kestrix build with watermark / vipsthumbnail, 1 thread:   $(ratio "$(field W1 "$k" 1)" "$V1_RATE")"
    echo "ratio kestrix build with watermark / vipsthumbnail, $CORES threads:  $(ratio "$(field WA "$k" 1)" "$VA_RATE")"
    echo "ratio kestrix build with watermark / without, 1 thread:        $(ratio "$(field W1 "$k" 1)" "$(field S1 "$k" 1)")"
    echo "ratio kestrix build with watermark / without, $CORES threads:       $(ratio "$(field WA "$k" 1)" "$(field SA "$k" 1)")"
    if [ "$HAVE_TAGGED" = 1 ]; then
        echo "ratio kestrix build on turned Adobe RGB sources / plain sources, $CORES threads:" \
             "$(ratio "$(field TA "$k" 1)" "$(echo "($(field SA "$k" 1) + $(field SB "$k" 1)) / 2" | bc -l)")" \
             "(the plain figure: the mean of a run before and one after)"
    fi
    echo "memory a marking worker holds beyond an unmarked build, 1 thread:" \
         "$((($(field W1 "$k" 2) - $(field S1 "$k" 2)) / 1024)) MB (the unmarked 1-thread build peaks at" \
         "$(mb "$(field S1 "$k" 2)"), the process's own share included)"
    k=$((k + 1))
done
echo
printf '%-50s %9s %16s\n' "vipsthumbnail x2, 1 process" "$V1_RATE" "$(mb "$V_PEAK")"
printf '%-50s %9s %16s\n' "vipsthumbnail x2, $CORES processes" "$VA_RATE" "$(mb "$V_PEAK") each"
if [ "$BUILDS" -gt 1 ]; then
    echo
    echo "each build against build 1 (images/s: above 1 is faster; peak memory: below 1 is leaner)"
    k=2
    while [ "$k" -le "$BUILDS" ]; do
        for m in S1 SA W1 WA B50 B200 IP IT SP ST WP WT; do
            printf 'build %s / build 1, %-5s images/s %6s   peak memory %6s\n' "$k" "$m" \
                "$(ratio "$(field "$m" "$k" 1)" "$(field "$m" 1 1)")" "$(ratio "$(field "$m" "$k" 2)" "$(field "$m" 1 2)")"
        done
        k=$((k + 1))
    done
    echo "(S1, SA: unmarked on 1 and $CORES threads; W1, WA: marked; B50, B200: the largest photos at full size;" \
         "IP, IT: imports of the 50-megapixel PNG and CMYK TIFF; SP, ST: those built scaled; WP, WT: and marked)"
fi
echo "goal: every ratio to vipsthumbnail at least 2.00, a watermarked build at least 0.85 of an unmarked one," \
     "turned Adobe RGB sources at least 0.95 of plain ones, under 40 MB per worker, and an import of a" \
     "50-megapixel PNG or CMYK TIFF under 80 MB"
