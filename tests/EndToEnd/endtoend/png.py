"""PNG files of raw RGB pictures, and pictures side by side, with nothing beyond the standard library."""

import struct
import zlib


class Picture:
    """Rows of 8-bit RGB pixels, top first."""

    def __init__(self, width, height, rgb):
        assert len(rgb) == width * height * 3
        self.width = width
        self.height = height
        self.rgb = rgb

    @staticmethod
    def from_bgrx(width, height, data, stride):
        """A picture from an X server's 32-bit pixels (blue, green, red, unused)."""
        rgb = bytearray(width * height * 3)
        for row in range(height):
            line = data[row * stride:row * stride + width * 4]
            out = rgb[row * width * 3:(row + 1) * width * 3]
            out[0::3] = line[2::4]
            out[1::3] = line[1::4]
            out[2::3] = line[0::4]
            rgb[row * width * 3:(row + 1) * width * 3] = out
        return Picture(width, height, bytes(rgb))

    def row(self, index):
        return self.rgb[index * self.width * 3:(index + 1) * self.width * 3]


def side_by_side(pictures, gap=16, grey=0x80):
    """The pictures in a row, top-aligned, on grey."""
    width = sum(p.width for p in pictures) + gap * (len(pictures) - 1)
    height = max(p.height for p in pictures)
    rows = []
    for y in range(height):
        parts = []
        for index, picture in enumerate(pictures):
            if index:
                parts.append(bytes([grey]) * gap * 3)
            parts.append(picture.row(y) if y < picture.height else bytes([grey]) * picture.width * 3)
        rows.append(b"".join(parts))
    return Picture(width, height, b"".join(rows))


def write(path, picture):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\x00" + picture.row(y) for y in range(picture.height))
    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) +
                   chunk(b"IEND", b""))
