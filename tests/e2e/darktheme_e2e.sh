#!/usr/bin/env bash
# The window under qt6ct's dark colour scheme "darker", read from a photograph by pixel: a
# marked box's text (a source that cannot be found) and the red and blue labels read at a
# WCAG contrast of at least 4.5:1 with what lies under them. Argument: the program.
source "$(dirname "$0")/xsession.sh" "$1"
startwindowmanager

export XDG_CONFIG_HOME=$workdir/config QT_QPA_PLATFORMTHEME=qt6ct
mkdir -p "$XDG_CONFIG_HOME/qt6ct" "$workdir/start"
cat >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf" <<'CONF'
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
CONF

# Takes a photograph, a rectangle (width, height, left, top) and the colour under it
# (r g b); prints the contrast ratio of the pixel in it that stands out most, and that pixel.
inkcontrast() {
    convert "$1" -crop "$2x$3+$4+$5" +repage -depth 8 txt:- | awk -v r="$6" -v g="$7" -v b="$8" '
        function lin(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
        function lum(r, g, b) { return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b) }
        BEGIN { under = lum(r, g, b); best = 1; ink = "none" }
        /^[0-9]/ {
            split($2, c, /[(),]/)
            l = lum(c[2], c[3], c[4])
            ratio = l > under ? (l + 0.05) / (under + 0.05) : (under + 0.05) / (l + 0.05)
            if (ratio > best) { best = ratio; ink = $3 }
        }
        END { printf "%.2f %s\n", best, ink }'
}

# Fails unless the ink in the rectangle $2..$5 of the photograph $1 on the colour $6..$8
# reads at 4.5:1 or more; $9 names it.
expectreadable() {
    local measured
    measured=$(inkcontrast "${@:1:8}")
    echo "$9: $measured"
    awk -v m="${measured%% *}" 'BEGIN { exit !(m >= 4.5) }' ||
        fail "$9 reads at ${measured% *}:1 (ink ${measured#* }), below 4.5:1"
}

startprogram "$workdir/start"
expectfocus "$window" "when the window opens"
waitpainted "$window"
# Size box -> number box -> Browse... -> Save -> openfile: a source that does not exist,
# then savefile and Split.
press Tab Tab Tab Tab
xdotool type --delay 20 "/nowhere/refused path.bin"
press Tab
xdotool type --delay 20 part
press Tab Return
answerbox "Vodadu - Error" Return
# The failure marks and focuses openfile, its text selected; Tab leaves it unselected.
press Tab
sleep 0.5
photo=$workdir/window.png
import -window "$window" "$photo"

# Places in pixels (15 twips each) and the colours under them: the yellow mark, and the
# scheme's window background #222020.
expectreadable "$photo" 229 21 26 34 255 255 0 "the marked source box's text"
expectreadable "$photo" 121 17 288 168 34 32 32 "the blue credit line"
expectreadable "$photo" 13 17 170 173 34 32 32 "the blue \"or\""
expectreadable "$photo" 13 17 185 173 34 32 32 "the red \"In\""
expectreadable "$photo" 33 17 248 172 34 32 32 "the red \"Piece\""
echo "dark theme end-to-end: ok"
