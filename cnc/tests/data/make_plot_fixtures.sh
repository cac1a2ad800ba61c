#!/usr/bin/env bash
# Makes the plotter and Illustrator fixtures of the cnc tests with GNU
# plotutils' graph (Debian package plotutils). The files are committed; run
# this only to make them again.
set -euo pipefail
cd "$(dirname "$0")"
# A zigzag of four points with its axes, ticks and labels.
data=$'0 0\n1 1\n2 0\n3 2\n'
# HPGL: graph writes each pen-down run as one "PA" with every pair.
printf '%s' "$data" | graph -T hpgl > graph_zigzag.plt
# Illustrator, as graph writes it (LF line ends) and with CR LF line ends.
printf '%s' "$data" | graph -T ai -C > graph_zigzag_lf.ai
sed 's/$/\r/' graph_zigzag_lf.ai > graph_zigzag_crlf.ai
