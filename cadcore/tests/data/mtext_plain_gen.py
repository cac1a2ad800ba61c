#!/usr/bin/python3
"""Writes mtext_plain.txt: multi-line text strings with the plain text that
ezdxf's MTEXT plain-text function (ezdxf.tools.text.plain_mtext) makes of
them, an independent reading of the same notation. Each case is a comment
with both as Python literals, then one line "input-hex plain-hex" (the
bytes in hexadecimal; "-" for an empty text).

Only strings on which the kernel's reading and ezdxf's agree are listed:
the kernel keeps by design what ezdxf drops or decodes ("\\W" and "\\T"
inside text stay letters, "\\~" is a plain "~", "%%c" is decoded by the
converter later, "\\S" stacks are text). Those are tested on their own.

Run it once by hand when the cases change (apt-get install python3-ezdxf);
the tests read the table only.
"""
import os

from ezdxf.tools.text import plain_mtext

CASES = [
    r"{\fSimSun|b0|i0|c134|p2;ABC}DEF",
    r"\H2x;A\H2;B",
    r"A\PB",
    r"A\P\PB",
    "A  B",
    "  lead and trail  ",
    r"a\\b",
    r"A\{B\}",
    r"\C1;red\C999;still",
    r"{\C3;green}plain",
    r"\Fromans;x{\Ftxt.shx;y}z",
    r"\A1;aligned",
    r"\T2;tracked",
    r"\W2;wide",
    r"\LAB",
    r"{a{b}c}",
    r"\U+4E2D\u+0041",
    r"one\Ptwo\Pthree",
    r"{\fArial|b1|i0;bold} {\H0.5x;small}",
    r"\fFZSTK--GBK1-0|b0|i0|c134|p2;fz",
    r"\H3;\C5;\Fromans;ABC",
    r"end\\",
    "",
]


def hexed(text):
    data = text.encode("ascii")
    return data.hex() if data else "-"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "mtext_plain.txt"), "w", encoding="ascii") as out:
        out.write("# written by mtext_plain_gen.py with ezdxf's plain_mtext\n")
        for text in CASES:
            plain = plain_mtext(text)
            out.write(f"# {text!r} -> {plain!r}\n")
            out.write(f"{hexed(text)} {hexed(plain)}\n")


if __name__ == "__main__":
    main()
