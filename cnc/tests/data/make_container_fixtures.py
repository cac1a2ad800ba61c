#!/usr/bin/python3
"""Makes the container fixtures of the cnc tests: PDF-based Illustrator files
written by pikepdf/qpdf (Debian packages python3-pikepdf and qpdf; classic
cross-reference tables, no object streams), some edited afterwards where the
tests need a layout qpdf never writes, and the decoder tables that pin the
stream decoders to Python's own binascii, base64 and zlib. The files are
committed; run this only to make them again:

    /usr/bin/python3 cnc/tests/data/make_container_fixtures.py
"""

import base64
import binascii
import os
import random
import re
import zlib

import pikepdf

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "containers")

# The Illustrator body every fixture carries (CR LF lines): one red square
# of 100 x 100 points, stroked.
BODY = b"\r\n".join([
    b"%!PS-Adobe-3.0",
    b"%%Creator: container fixtures",
    b"%%EndSetup",
    b"0 1 1 0 K",
    b"0 0 m",
    b"100 0 L",
    b"100 100 L",
    b"0 100 L",
    b"s",
    b"%%EOF",
    b"",
])


def encode(data, filters):
    """The stream data for a filter list, applied so that decoding ASCII85
    (or ASCIIHex) first and inflating after gives `data` back."""
    out = data
    if "/FlateDecode" in filters:
        out = zlib.compress(out, 9)
    if "/ASCII85Decode" in filters:
        out = base64.a85encode(out, adobe=True, wrapcol=64)[2:]  # no "<~"
    if "/ASCIIHexDecode" in filters:
        out = binascii.hexlify(out) + b">"
    return out


def make(name, blocks, num_block=None, edit=None):
    """A PDF whose page carries the Illustrator private data: `blocks` is a
    list of (content, filter names) or None for a block that is no stream."""
    pdf = pikepdf.Pdf.new()
    pdf.add_blank_page(page_size=(612, 792))
    private = pikepdf.Dictionary(ContainerVersion=11, CreatorVersion=16,
                                 NumBlock=num_block if num_block is not None else len(blocks),
                                 RoundtripVersion=16)
    for k, block in enumerate(blocks, start=1):
        if block is None:
            obj = pdf.make_indirect(pikepdf.Dictionary(NotAStream=True))
        else:
            content, filters = block
            obj = pikepdf.Stream(pdf, b"")
            data = encode(content, filters)
            if not filters:
                obj.write(data)
            elif len(filters) == 1:
                obj.write(data, filter=pikepdf.Name(filters[0]))
            else:
                obj.write(data, filter=pikepdf.Array([pikepdf.Name(f) for f in filters]))
            obj = pdf.make_indirect(obj)
        private[pikepdf.Name("/AIPrivateData%d" % k)] = obj
    piece = pdf.make_indirect(pikepdf.Dictionary(
        LastModified=pikepdf.String("D:20240101000000"),
        Private=pdf.make_indirect(private)))
    pdf.pages[0].PieceInfo = pikepdf.Dictionary(Illustrator=piece)
    path = os.path.join(OUT, name)
    pdf.save(path, object_stream_mode=pikepdf.ObjectStreamMode.disable,
             compress_streams=False, stream_decode_level=pikepdf.StreamDecodeLevel.none,
             static_id=True)
    if edit:
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(edit(data))


def startxref_back(distance):
    """Moves "startxref" `distance` bytes before "%%EOF" (blanks between)."""
    def edit(data):
        s = data.rindex(b"startxref")
        e = data.rindex(b"%%EOF")
        return data[:e] + b" " * (distance - (e - s)) + data[e:]
    return edit


def xref_offsets(data):
    """Object number -> offset of the last classic table of the file."""
    x = int(re.search(rb"startxref\s+(\d+)", data[data.rindex(b"startxref"):]).group(1))
    m = re.match(rb"xref\s+(\d+)\s+(\d+)\s+", data[x:])
    first, count = int(m.group(1)), int(m.group(2))
    entries = data[x + m.end():].split(b"\n")[:count]
    return {first + i: int(e[:10]) for i, e in enumerate(entries)}, x


def incremental_update(new_content):
    """Appends an update that redefines the private dictionary with a new
    block 1, as an editor saving incrementally does."""
    def edit(data):
        offsets, old_xref = xref_offsets(data)
        private = int(re.search(rb"/Private (\d+) 0 R", data).group(1))
        size = max(offsets) + 1
        block = size
        root = re.search(rb"/Root (\d+) 0 R", data[data.rindex(b"trailer"):]).group(1)
        update = b"\n"
        new_offsets = {}
        new_offsets[private] = len(data) + len(update)
        update += (b"%d 0 obj\n<< /AIPrivateData1 %d 0 R /NumBlock 1 >>\nendobj\n"
                   % (private, block))
        new_offsets[block] = len(data) + len(update)
        update += (b"%d 0 obj\n<< /Length %d >>\nstream\n" % (block, len(new_content))
                   + new_content + b"\nendstream\nendobj\n")
        xref_at = len(data) + len(update)
        update += b"xref\n%d %d\n" % (private, block - private + 1)
        for n in range(private, block + 1):
            update += b"%010d 00000 n \n" % new_offsets.get(n, offsets.get(n, 0))
        update += (b"trailer\n<< /Size %d /Root %s 0 R /Prev %d >>\nstartxref\n%d\n%%%%EOF\n"
                   % (block + 1, root, old_xref, xref_at))
        return data + update
    return edit


def decoder_tables():
    """Lines "kind encoded decoded", both in hexadecimal, where `decoded` is
    what Python's own decoder makes of `encoded`."""
    rng = random.Random(20240611)
    lines = []
    for i in range(40):
        n = rng.choice([0, 1, 2, 3, 4, 5, 7, 31, 64, 255, 600])
        data = bytes(rng.randrange(256) for _ in range(n))
        if i % 4 == 1:  # runs of zeros: "z" groups in ASCII85
            data = b"\0" * rng.randrange(4, 13) + data + b"\0" * 4
        # ASCIIHex, upper and lower case digits
        hexed = binascii.hexlify(data)
        if i % 2:
            hexed = hexed.upper()
        lines.append(("hex", hexed + b">", binascii.unhexlify(hexed)))
        # ASCII85 as PDF streams hold it: no "<~", ended by "~>"
        a85 = base64.a85encode(data, adobe=True, wrapcol=rng.choice([0, 20, 75]))
        lines.append(("a85", a85[2:], base64.a85decode(a85, adobe=True)))
        # Flate at every level
        deflated = zlib.compress(data, i % 10)
        lines.append(("flate", deflated, zlib.decompress(deflated)))
    with open(os.path.join(OUT, "decoder_tables.txt"), "w") as f:
        f.write("# kind encoded-hex decoded-hex; made by make_container_fixtures.py\n")
        for kind, enc, dec in lines:
            f.write("%s %s %s\n" % (kind, enc.hex() or "-", dec.hex() or "-"))


def main():
    os.makedirs(OUT, exist_ok=True)
    make("one_block.pdf", [(BODY, ["/FlateDecode"])])
    make("three_blocks.pdf", [(b"BLOCK1 FULL\r\n", []), (b"BLOCK2\r\n", []),
                              (b"BLOCK3\r\n", [])])
    make("block_without_stream.pdf", [(b"BLOCK1\r\n", []), None, (b"BLOCK3\r\n", [])])
    make("a85_then_flate.pdf", [(BODY, ["/ASCII85Decode", "/FlateDecode"])])
    # The same data under the list in the other order (which a PDF reader
    # would decode the other way round, so qpdf --check warns about it).
    make("flate_then_a85.pdf", [(BODY, ["/FlateDecode", "/ASCII85Decode"])])
    make("hex_body.pdf", [(BODY, ["/ASCIIHexDecode"])])
    make("compressed_body.pdf",
         [(b"%AI12_CompressedData" + zlib.compress(BODY, 9), [])])
    make("unknown_filter.pdf", [(BODY, ["/RunLengthDecode"])])
    make("startxref_512.pdf", [(BODY, [])], edit=startxref_back(512))
    make("startxref_513.pdf", [(BODY, [])], edit=startxref_back(513))
    make("incremental_update.pdf", [(b"OLD BLOCK\r\n", [])],
         edit=incremental_update(b"NEW BLOCK\r\n"))
    decoder_tables()


if __name__ == "__main__":
    main()
