#!/usr/bin/env python3
"""Writes small RAR archives with stored (uncompressed) entries for the extraction tests.

No tool packaged for Debian writes RAR, so the tests make their own: the block layout of RAR 4.x
(marker block, archive header, file headers with CRC32s, end-of-archive block) and of RAR 5.0
(signature, vint-coded headers with CRC32s), stored method only. Besides sound archives it writes
the faulty ones the extractor must tell apart: a damaged header, a cut archive, a volume set, the
encrypted flags, entry names that try to leave the output folder, stored data that no longer
matches its CRC, entries compressed by RAR 1.5 and 2.0, a solid archive and links that point out.

Usage: rar_fixtures.py OUTPUT_FOLDER  (writes every fixture listed in FIXTURES there)
"""

import hashlib
import os
import struct
import sys
import zlib

RAR4_MARKER = b"Rar!\x1a\x07\x00"
RAR5_SIGNATURE = b"Rar!\x1a\x07\x01\x00"
DOS_TIME = (2024 - 1980) << 25 | 6 << 21 | 1 << 16 | 12 << 11  # 2024-06-01 12:00:00


def crc32(data):
    return zlib.crc32(data) & 0xFFFFFFFF


def blake2sp(data):
    """BLAKE2sp: eight BLAKE2s leaves over the data's 64-byte blocks in turn, and a root over their
    digests."""
    tree = dict(digest_size=32, fanout=8, depth=2, leaf_size=0, inner_size=32)
    leaves = [hashlib.blake2s(b"".join(data[at:at + 64] for at in range(i * 64, len(data), 512)),
                              node_offset=i, node_depth=0, last_node=i == 7, **tree).digest()
              for i in range(8)]
    return hashlib.blake2s(b"".join(leaves), node_offset=0, node_depth=1, last_node=True, **tree).digest()


# RAR 4.x ----------------------------------------------------------------------------------------

MHD_VOLUME, MHD_COMMENT, MHD_SOLID, MHD_PASSWORD, MHD_FIRSTVOLUME = 0x0001, 0x0002, 0x0008, 0x0080, 0x0100
FHD_SPLIT_BEFORE, FHD_SPLIT_AFTER, FHD_PASSWORD, FHD_SOLID = 0x0001, 0x0002, 0x0004, 0x0010
FHD_DIRECTORY, FHD_UNICODE, LHD_COMMENT, LHD_LONG_BLOCK = 0x00E0, 0x0200, 0x0008, 0x8000
METHOD_STORED, METHOD_NORMAL = 0x30, 0x33
EARC_NEXT_VOLUME = 0x0001


def rar4_block(kind, flags, body, data=b""):
    """One block: its CRC covers the header from the type byte on (low 16 bits)."""
    size = 7 + len(body)
    rest = struct.pack("<BHH", kind, flags, size) + body
    return struct.pack("<H", crc32(rest) & 0xFFFF) + rest + data


def rar4_main(flags=0):
    return rar4_block(0x73, flags, struct.pack("<HI", 0, 0))


def rar4_file(name, data, flags=0, directory=False, crc=None, packed=None, total_size=None,
              version=29, method=METHOD_STORED, attributes=None, name_field=None):
    """A file header and its stored data. `packed` is the part stored in this volume (default all
    of `data`), `total_size` the whole file's size and `crc` its CRC32 (defaults from `data`).
    `version` is the RAR version needed to unpack (29 for 2.9 to 4.x, 20 and 15 for older ones),
    `name_field` the stored name bytes when they are not `name` in UTF-8."""
    packed = data if packed is None else packed
    total_size = len(data) if total_size is None else total_size
    crc = crc32(data) if crc is None else crc
    flags |= LHD_LONG_BLOCK
    if attributes is None:
        attributes = 0o40755 if directory else 0o100644  # a Unix host stores the mode as it is
    if directory:
        flags |= FHD_DIRECTORY
        packed, total_size, crc = b"", 0, 0
    encoded = name.encode("utf-8") if name_field is None else name_field
    body = struct.pack("<IIBIIBBHI", len(packed), total_size, 3, crc, DOS_TIME, version, method,
                       len(encoded), attributes) + encoded
    if flags & FHD_PASSWORD:
        flags |= 0x0400  # a salt follows the name
        body += b"\x01" * 8
    return rar4_block(0x74, flags, body, packed)


def rar4_main_with_comment(comment):
    """The archive header of RAR 1.5 and 2.0 with the archive comment inside it: the header's own
    13 bytes, whose CRC covers them alone, then the comment block (13 bytes and the stored text)
    with its own CRC and the CRC of the text."""
    comment_block = rar4_old_comment(comment)
    fields = struct.pack("<BHH", 0x73, MHD_COMMENT, 13 + len(comment_block)) + struct.pack("<HI", 0, 0)
    return struct.pack("<H", crc32(fields) & 0xFFFF) + fields + comment_block


def rar4_old_comment(comment):
    """A comment as RAR 1.5 and 2.0 keep it inside a header: a block of 13 bytes with its own CRC
    and the CRC of the text, then the stored text."""
    fields = struct.pack("<BHHHBBH", 0x75, 0, 13 + len(comment), len(comment), 20, METHOD_STORED,
                         crc32(comment) & 0xFFFF)
    return struct.pack("<H", crc32(fields) & 0xFFFF) + fields + comment


def rar4_file_with_comment(name, data, comment, version):
    """A file header of RAR 1.5 or 2.0 with the file's comment inside it, after the name: the
    header's CRC covers it only up to the end of the name."""
    encoded = name.encode("utf-8")
    block = rar4_old_comment(comment)
    size = 7 + 25 + len(encoded) + len(block)
    fields = struct.pack("<BHH", 0x74, LHD_COMMENT | LHD_LONG_BLOCK, size) + \
        struct.pack("<IIBIIBBHI", len(data), len(data), 0, crc32(data), DOS_TIME, version, METHOD_STORED,
                    len(encoded), 0x20) + encoded
    return struct.pack("<H", crc32(fields) & 0xFFFF) + fields + block + data


def rar4_comment_block(comment):
    """The archive comment as RAR 2.9 and later keep it: a service block named CMT after the
    archive header, laid out as a file header with the stored text as its data. RAR marks its
    service blocks with 0x0010, the flag that in a file header says the entry is solid."""
    body = struct.pack("<IIBIIBBHI", len(comment), len(comment), 3, crc32(comment), DOS_TIME, 29,
                       METHOD_STORED, 3, 0) + b"CMT"
    return rar4_block(0x7A, LHD_LONG_BLOCK | FHD_SOLID, body, comment)


def rar4_end(flags=0):
    return rar4_block(0x7B, flags, b"")


def rar4_archive(entries, main_flags=0, end_flags=0):
    return RAR4_MARKER + rar4_main(main_flags) + b"".join(entries) + rar4_end(end_flags)


# RAR 5.0 ----------------------------------------------------------------------------------------

HFL_EXTRA, HFL_DATA, HFL_SPLIT_BEFORE, HFL_SPLIT_AFTER = 0x0001, 0x0002, 0x0008, 0x0010
FHFL_DIRECTORY, FHFL_UTIME, FHFL_CRC32 = 0x0001, 0x0002, 0x0004


def vint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def rar5_block(kind, flags, fields, extra=b"", data=None):
    """One block: CRC32, header size, then type, flags, extra size, data size and the fields.
    File blocks always have a data area, empty for a folder; other blocks have none."""
    if extra:
        flags |= HFL_EXTRA
    if data is not None:
        flags |= HFL_DATA
    header = vint(kind) + vint(flags)
    if extra:
        header += vint(len(extra))
    if data is not None:
        header += vint(len(data))
    header += fields + extra
    sized = vint(len(header)) + header
    return struct.pack("<I", crc32(sized)) + sized + (data or b"")


def rar5_main(archive_flags=0):
    return rar5_block(1, 0, vint(archive_flags))


def rar5_file(name, data, directory=False, crc=None, encrypted=False, blake2=False):
    """A stored file or folder; with `blake2` the file's BLAKE2sp digest stands in a file hash
    record in place of its CRC32."""
    encoded = name.encode("utf-8")
    file_flags = FHFL_UTIME
    attributes = 0o40755 if directory else 0o100644
    if directory:
        file_flags |= FHFL_DIRECTORY
        data = b""
    elif not blake2:
        file_flags |= FHFL_CRC32
    fields = vint(file_flags) + vint(len(data)) + vint(attributes) + struct.pack("<I", 1717243200)
    if not directory and not blake2:
        fields += struct.pack("<I", crc32(data) if crc is None else crc)
    # Compression: version 0, not solid, method 0 (stored), smallest dictionary. Host: Unix.
    fields += vint(0) + vint(1) + vint(len(encoded)) + encoded
    extra = b""
    if encrypted:
        # File encryption record: version 0 (AES-256), no flags, KDF count, salt, IV.
        record = vint(1) + vint(0) + vint(0) + bytes([15]) + b"\x01" * 16 + b"\x02" * 16
        extra = vint(len(record)) + record
    if blake2 and not directory:
        # File hash record: type 0 (BLAKE2sp) and the digest.
        record = vint(2) + vint(0) + blake2sp(data)
        extra += vint(len(record)) + record
    return rar5_block(2, 0, fields, extra, data)


def rar5_end():
    return rar5_block(5, 0, vint(0))


def rar5_archive(entries):
    return RAR5_SIGNATURE + rar5_main() + b"".join(entries) + rar5_end()


# The fixtures -----------------------------------------------------------------------------------

HELLO = b"Hello from a stored RAR entry.\n"
INNER = b"inner text\n"
BIG = bytes(range(256)) * 24  # 6 KiB that a volume set splits


def sound4():
    return rar4_archive([rar4_file("docs", b"", directory=True),
                         rar4_file("docs/inner.txt", INNER),
                         rar4_file("hello.txt", HELLO)])


def volumes4():
    """Three volumes holding one file split across all of them, old-style names."""
    parts = [BIG[:2000], BIG[2000:4000], BIG[4000:]]
    flags = [FHD_SPLIT_AFTER, FHD_SPLIT_BEFORE | FHD_SPLIT_AFTER, FHD_SPLIT_BEFORE]
    volumes = []
    for i, (part, file_flags) in enumerate(zip(parts, flags)):
        main = MHD_VOLUME | (MHD_FIRSTVOLUME if i == 0 else 0)
        # Every piece carries the whole file's CRC in its last volume only; earlier pieces carry
        # the CRC of their own part, as the archiver writes them.
        crc = crc32(BIG) if i == len(parts) - 1 else crc32(part)
        entry = rar4_file("big.bin", BIG, flags=file_flags, packed=part, crc=crc)
        volumes.append(rar4_archive([entry], main, EARC_NEXT_VOLUME if i < len(parts) - 1 else 0))
    return volumes


def changed_data(archive, data):
    """The archive with one byte of an entry's stored data changed; every header stays sound."""
    changed = bytearray(archive)
    changed[archive.index(data) + 3] ^= 0x01
    return bytes(changed)


def rar4_link(name, target):
    """A symbolic link stored by a Unix host: its mode says link, its data is the target."""
    return rar4_file(name, target.encode("utf-8"), attributes=0o120777)


# "Ünicode Ω✓✓✔.txt" in the 4.x Unicode form, beside the plain name "Unicode O?AB.txt": one
# character of each packed kind (one byte, one byte under the high byte 0x27, two bytes) and runs
# copied from the plain name, with and without a correction.
UNICODE_NAME = "\u00dcnicode \u03a9\u2713\u2713\u2714.txt"
UNICODE_FIELD = (b"Unicode O?AB.txt\x00" + bytes([0x27, 0x39, 0xDC, 0x05, 0xA9, 0x03, 0x13,
                                                   0xF0, 0x80, 0xD2, 0x02]))


COMMENT = b"Made for the tests.\r\n"


def old_version4(version):
    """Two entries compressed the way RAR 1.5 or 2.0 did (the data is not real compressed data:
    nothing may try to unpack it)."""
    return rar4_archive([rar4_file("first.txt", HELLO, version=version, method=METHOD_NORMAL),
                         rar4_file("second.txt", INNER, version=version, method=METHOD_NORMAL)])


def damaged_name(archive, name):
    """The archive with one byte of an entry's name changed, so its header's CRC fails."""
    damaged = bytearray(archive)
    damaged[archive.index(name)] ^= 0x01
    return bytes(damaged)


FIXTURES = {
    "stored4.rar": sound4,
    "single4.rar": lambda: rar4_archive([rar4_file("only.txt", HELLO)]),
    "stored5.rar": lambda: rar5_archive([rar5_file("docs", b"", directory=True),
                                         rar5_file("docs/inner.txt", INNER),
                                         rar5_file("hello.txt", HELLO)]),
    # The last entry's header no longer matches its CRC: the entries before it are sound.
    "badheader4.rar": lambda: damaged_name(sound4(), b"hello.txt"),
    "badheader5.rar": lambda: damaged_name(rar5_archive([rar5_file("good.txt", HELLO),
                                                         rar5_file("bad.txt", INNER)]), b"bad.txt"),
    # Cut in the middle of the second entry's data.
    "truncated4.rar": lambda: sound4()[:-20],
    "encrypted4.rar": lambda: rar4_archive([rar4_file("secret.txt", HELLO, flags=FHD_PASSWORD)]),
    # Headers encrypted too: nothing past the archive header can be read without the password.
    "lockedheaders4.rar": lambda: RAR4_MARKER + rar4_main(MHD_PASSWORD) + b"\x5a" * 48,
    "encrypted5.rar": lambda: rar5_archive([rar5_file("secret.txt", HELLO, encrypted=True)]),
    # Sound headers over stored data with one byte changed in the second entry.
    "datacrc4.rar": lambda: changed_data(rar4_archive([rar4_file("good.txt", HELLO),
                                                       rar4_file("changed.txt", INNER)]), INNER),
    "datacrc5.rar": lambda: changed_data(rar5_archive([rar5_file("good.txt", HELLO),
                                                       rar5_file("changed.txt", INNER)]), INNER),
    "old15.rar": lambda: old_version4(15),
    "old20.rar": lambda: old_version4(20),
    # Stored entries of an old version need no unpacking at all.
    "oldstored20.rar": lambda: rar4_archive([rar4_file("stored.txt", HELLO, version=20)]),
    # A solid archive: the second entry carries on from the first.
    "solid4.rar": lambda: rar4_archive([rar4_file("first.txt", HELLO),
                                        rar4_file("second.txt", INNER, flags=FHD_SOLID)], MHD_SOLID),
    # The first entry's header no longer matches its CRC: nothing after the archive header reads.
    "badfirst4.rar": lambda: damaged_name(rar4_archive([rar4_file("first.txt", HELLO),
                                                        rar4_file("second.txt", INNER)]), b"first.txt"),
    # Files whose BLAKE2sp digests stand where CRC32s would, sound and with a data byte changed.
    "blake5.rar": lambda: rar5_archive([rar5_file("docs", b"", directory=True),
                                        rar5_file("docs/inner.txt", INNER, blake2=True),
                                        rar5_file("hello.txt", HELLO, blake2=True)]),
    "blakechanged5.rar": lambda: changed_data(rar5_archive([rar5_file("good.txt", HELLO, blake2=True),
                                                            rar5_file("changed.txt", INNER, blake2=True)]),
                                              INNER),
    # Sound archives with an archive comment: inside the archive header (RAR 1.5 and 2.0), and in
    # a service block of its own (RAR 2.9 and later). Their entries are stored.
    "comment15.rar": lambda: RAR4_MARKER + rar4_main_with_comment(COMMENT) +
                             rar4_file("stored.txt", HELLO, version=15) + rar4_end(),
    "comment20.rar": lambda: RAR4_MARKER + rar4_main_with_comment(COMMENT) +
                             rar4_file("stored.txt", HELLO, version=20) + rar4_end(),
    "comment3.rar": lambda: RAR4_MARKER + rar4_main() + rar4_comment_block(COMMENT) +
                            rar4_file("stored.txt", HELLO) + rar4_end(),
    # The comment flag on an archive header of its own 13 bytes: there is no comment inside it.
    "commentflag3.rar": lambda: RAR4_MARKER + rar4_main(MHD_COMMENT) + rar4_comment_block(COMMENT) +
                                rar4_file("stored.txt", HELLO) + rar4_end(),
    # The comment of RAR 2.0 with one byte of its text changed: the header is damaged.
    "badcomment20.rar": lambda: damaged_name(RAR4_MARKER + rar4_main_with_comment(COMMENT) +
                                             rar4_file("stored.txt", HELLO, version=20) + rar4_end(),
                                             b"Made"),
    # Files with a comment of their own inside their headers (RAR 1.5 and 2.0), sound, and with a
    # byte changed in the name, which the header's CRC covers, or in the comment's text.
    "filecomment15.rar": lambda: rar4_archive([rar4_file_with_comment("noted.txt", HELLO, COMMENT, 15),
                                               rar4_file("plain.txt", INNER, version=15)]),
    "filecomment20.rar": lambda: rar4_archive([rar4_file("plain.txt", INNER, version=20),
                                               rar4_file_with_comment("noted.txt", HELLO, COMMENT, 20)]),
    "badfilecomment20.rar": lambda: damaged_name(
        rar4_archive([rar4_file_with_comment("noted.txt", HELLO, COMMENT, 20)]), b"noted"),
    "badfilecommenttext20.rar": lambda: damaged_name(
        rar4_archive([rar4_file_with_comment("noted.txt", HELLO, COMMENT, 20)]), b"Made"),
    "unicode4.rar": lambda: rar4_archive([rar4_file(UNICODE_NAME, HELLO, flags=FHD_UNICODE,
                                                    name_field=UNICODE_FIELD)]),
    # Links inside, out through "..", absolute, and to nothing, beside a plain file.
    "links4.rar": lambda: rar4_archive([rar4_file("plain.txt", b"plain\n"),
                                        rar4_link("inside", "plain.txt"),
                                        rar4_link("up", "../../outside"),
                                        rar4_link("absolute", "/etc/hostname"),
                                        rar4_link("nowhere", "missing.txt")]),
    # Names that try to leave the output folder, beside a plain one.
    "hostile4.rar": lambda: rar4_archive([rar4_file("../escaped.txt", b"escaped\n"),
                                          rar4_file("/tmp/absolute-escape.txt", b"absolute\n"),
                                          rar4_file("docs/../../up.txt", b"up\n"),
                                          rar4_file("plain.txt", b"plain\n")]),
}


def write_all(folder):
    os.makedirs(folder, exist_ok=True)
    for name, make in FIXTURES.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(make())
    for i, volume in enumerate(volumes4(), start=1):
        with open(os.path.join(folder, "set4.part%d.rar" % i), "wb") as out:
            out.write(volume)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write_all(sys.argv[1])
