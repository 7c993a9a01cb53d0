#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace orvi {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the
// setjmp on `jump`. Functions that use it keep only plain values alive across their setjmp.
struct JPEGErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;

    // Quiet: warnings are dropped and errors jump.
    jpeg_error_mgr* install() {
        jpeg_std_error(&manager);
        manager.error_exit = [](j_common_ptr info) {
            std::longjmp(reinterpret_cast<JPEGErrors*>(info->err)->jump, 1);
        };
        manager.emit_message = [](j_common_ptr, int) {};
        return &manager;
    }
};

} // namespace orvi
