#!/bin/sh
# Stands in for sendmail under php -S: keeps each mail as one file in the folder given as the first argument.
dir="$1"
mkdir -p "$dir"
cat > "$dir/mail-$(date +%s%N)-$$.eml"
