"""The field as a PNG, without Qt: 8-bit RGB rows, compressed by zlib."""

import struct
import zlib

import numpy


def _chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_bytes(pixels: numpy.ndarray) -> bytes:
    """The PNG of an RGB picture, uint8 of shape (height, width, 3)."""
    pixels = numpy.ascontiguousarray(pixels, dtype=numpy.uint8)
    if pixels.ndim != 3 or pixels.shape[2] != 3:
        raise ValueError("a picture is uint8 of shape (height, width, 3)")
    height, width, _ = pixels.shape
    # Each row starts with filter type 0: the bytes as they are.
    rows = numpy.zeros((height, width * 3 + 1), dtype=numpy.uint8)
    rows[:, 1:] = pixels.reshape(height, width * 3)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(rows.tobytes(), 6))
            + _chunk(b"IEND", b""))
