# SPDX-License-Identifier: MIT
"""Reads an 8-bit PNG (no interlace) into RGBA rows, checking chunks, CRCs, the zlib
stream and the scanline filters on the way."""
import struct
import zlib


def read_chunks(data):
    """(IHDR fields, decompressed image data, tRNS, PLTE) of a PNG, with its chunks, CRCs,
    zlib stream and data size checked; ValueError when it is broken."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    pos, idat, ihdr, trns, plte = 8, [], None, None, None
    while pos < len(data):
        if pos + 8 > len(data):
            raise ValueError("truncated chunk header")
        length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = data[pos + 8 + length:pos + 12 + length]
        if len(body) != length or len(crc) != 4:
            raise ValueError("truncated chunk")
        if zlib.crc32(ctype + body) != struct.unpack(">I", crc)[0]:
            raise ValueError(f"bad CRC in {ctype!r}")
        if ctype == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif ctype == b"IDAT":
            idat.append(body)
        elif ctype == b"tRNS":
            trns = body
        elif ctype == b"PLTE":
            plte = body
        elif ctype == b"IEND":
            break
        pos += 12 + length
    else:
        raise ValueError("no IEND chunk")
    if not ihdr or not idat:
        raise ValueError("no IHDR or IDAT")
    w, h, depth, ctype_, _, _, interlace = ihdr
    if depth != 8 or interlace:
        raise ValueError(f"unsupported layout (depth {depth}, interlace {interlace})")
    if ctype_ not in (0, 2, 3, 4, 6):
        raise ValueError(f"bad colour type {ctype_}")
    if ctype_ == 3 and plte is None:
        raise ValueError("palette picture without a palette")
    raw = zlib.decompress(b"".join(idat))
    if len(raw) != h * (w * CHANNELS[ctype_] + 1):
        raise ValueError("image data has the wrong size")
    return ihdr, raw, trns, plte


CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def decode(data):
    """(width, height, RGBA bytes top row first) of a PNG; ValueError when it is broken."""
    ihdr, raw, trns, plte = read_chunks(data)
    w, h, _, ctype_, _, _, _ = ihdr
    channels = CHANNELS[ctype_]
    stride = w * channels
    bpp = channels
    prev = bytearray(stride)
    out = bytearray()
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif f == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif f == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif f == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        elif f != 0:
            raise ValueError(f"bad filter type {f}")
        prev = line
        if ctype_ == 6:
            out += line
        elif ctype_ == 2:
            for x in range(w):
                out += line[3 * x:3 * x + 3] + (b"\x00" if trns and line[3 * x:3 * x + 3] == _trns_rgb(trns) else b"\xff")
        elif ctype_ == 4:
            for x in range(w):
                g, a = line[2 * x], line[2 * x + 1]
                out += bytes((g, g, g, a))
        elif ctype_ == 0:
            for g in line:
                out += bytes((g, g, g, 0 if trns and g == trns[1] else 255))
        else:
            for i in line:
                if 3 * i + 3 > len(plte):
                    raise ValueError("palette index out of range")
                a = trns[i] if trns and i < len(trns) else 255
                out += plte[3 * i:3 * i + 3] + bytes((a,))
    return w, h, bytes(out)


def _trns_rgb(trns):
    return bytes((trns[1], trns[3], trns[5]))
