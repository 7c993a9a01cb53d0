"""The road's own readers of the app's pictures, through the system's libraries and none of the app's
code: WebP through libwebp, GIF through giflib."""

import ctypes
import ctypes.util

from .processes import RoadFailure


def _library(name, soname):
    path = ctypes.util.find_library(name) or soname
    try:
        return ctypes.CDLL(path)
    except OSError as error:
        raise RoadFailure("the system library %s does not load: %s" % (soname, error)) from None


def webp_pixels(path):
    """(width, height, RGBA bytes) of a WebP file, decoded by libwebp."""
    webp = _library("webp", "libwebp.so.7")
    webp.WebPDecodeRGBA.restype = ctypes.POINTER(ctypes.c_uint8)
    webp.WebPDecodeRGBA.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_int),
                                    ctypes.POINTER(ctypes.c_int)]
    webp.WebPFree.argtypes = [ctypes.c_void_p]
    with open(path, "rb") as file:
        data = file.read()
    width, height = ctypes.c_int(), ctypes.c_int()
    pixels = webp.WebPDecodeRGBA(data, len(data), ctypes.byref(width), ctypes.byref(height))
    if not pixels:
        raise RoadFailure("libwebp does not decode %s" % path)
    try:
        return width.value, height.value, ctypes.string_at(pixels, width.value * height.value * 4)
    finally:
        webp.WebPFree(pixels)


class _GifFile(ctypes.Structure):
    # The leading fields of giflib 5's GifFileType, up to the count of images DGifSlurp read.
    _fields_ = [("SWidth", ctypes.c_int), ("SHeight", ctypes.c_int), ("SColorResolution", ctypes.c_int),
                ("SBackGroundColor", ctypes.c_int), ("AspectByte", ctypes.c_ubyte), ("SColorMap", ctypes.c_void_p),
                ("ImageCount", ctypes.c_int)]


def gif_shape(path):
    """(width, height, frames) of a GIF file, read whole by giflib."""
    gif = _library("gif", "libgif.so.7")
    gif.DGifOpenFileName.restype = ctypes.POINTER(_GifFile)
    gif.DGifOpenFileName.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
    gif.DGifSlurp.argtypes = [ctypes.POINTER(_GifFile)]
    gif.DGifCloseFile.argtypes = [ctypes.POINTER(_GifFile), ctypes.POINTER(ctypes.c_int)]
    gif.GifErrorString.restype = ctypes.c_char_p
    error = ctypes.c_int()
    handle = gif.DGifOpenFileName(path.encode(), ctypes.byref(error))
    if not handle:
        raise RoadFailure("giflib does not open %s: %s" % (path, gif.GifErrorString(error.value)))
    try:
        if gif.DGifSlurp(handle) != 1:  # GIF_OK
            raise RoadFailure("giflib does not read %s whole" % path)
        file = handle.contents
        return file.SWidth, file.SHeight, file.ImageCount
    finally:
        gif.DGifCloseFile(handle, ctypes.byref(error))
