#!/usr/bin/env python3
"""Draws the machine screens' pictures, which scripts/make_icons.py packs into
the icon atlas (running this script runs it):

* 250: a stored job of the controller's file list, a sheet with a folded
  corner and a row of dots, 28 x 28.

Plain Python only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def job_sheet(size=28):
    clear, rim, paper, fold, dot = (0, 0, 0, 0), (40, 60, 110, 255), (250, 250, 245, 255), \
        (190, 200, 220, 255), (200, 40, 30, 255)
    left, right, top, bottom, corner = 5, 22, 2, 25, 7
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px = clear
            inside = left <= x <= right and top <= y <= bottom
            cut = x - (right - corner) > y - top  # the folded-away corner
            if inside and not cut:
                edge = x in (left, right) or y in (top, bottom) or \
                    x - (right - corner) == y - top
                px = rim if edge else paper
                if right - corner <= x and y <= top + corner and not edge:
                    px = fold
                if not edge and y in (12, 13, 18, 19) and (x - left) % 4 in (2, 3) and x < right - 1:
                    px = dot
            row.append(px)
        rows.append(row)
    return rows


def job_icons():
    return {250: job_sheet()}


def main():
    import make_icons
    make_icons.main([])


if __name__ == "__main__":
    main()
