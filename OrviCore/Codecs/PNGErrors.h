#pragma once

#include <png.h>

namespace orvi {

// libpng reports a fatal error through png_longjmp to the setjmp on png_jmpbuf; warnings are
// dropped. Functions that use these keep only plain values alive across their setjmp.
inline void failPNG(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

inline void ignorePNGWarning(png_structp, png_const_charp) {}

} // namespace orvi
