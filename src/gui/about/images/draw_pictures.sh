#!/bin/sh
# Draws the about box's two pictures, the maker's logo (66 x 46) and its
# credit line (188 x 18), as baseline JPEG files. The .jpg files are checked
# in; run this again only to change a picture. Needs ImageMagick and the
# DejaVu and WenQuanYi Micro Hei fonts (Debian: imagemagick, fonts-dejavu-core,
# fonts-wqy-microhei).
set -eu
cd "$(dirname "$0")"
wqy=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
# 4:4:4 sampling keeps the thin letters sharp at this size.
jpeg="-strip -sampling-factor 1x1 -quality 94 -interlace none"

# The logo sits on white: the about box makes the white around it clear.
convert -size 66x46 xc:white \
  -fill '#1d4f9c' -draw 'roundrectangle 2,3 31,32 5,5' \
  -fill '#f28c1b' -draw 'circle 26,8 26,3' \
  -font DejaVu-Sans-Bold -pointsize 20 -fill white -annotate +6+26 'M' \
  -font DejaVu-Sans-Bold -pointsize 11 -fill '#1d4f9c' -annotate +35+15 'Mira' \
  -fill '#f28c1b' -annotate +35+28 'velt' \
  -font DejaVu-Sans -pointsize 7 -fill '#555555' -annotate +3+43 'S O F T W A R E' \
  $jpeg logo.jpg

convert -size 18x188 gradient:'#1d4f9c-#6aa2dc' -rotate 90 \
  -font "$wqy" -pointsize 11 -fill white -gravity center \
  -annotate +0+0 'Miravelt 软件工作室  出品  © 2026' \
  $jpeg credit_line.jpg
