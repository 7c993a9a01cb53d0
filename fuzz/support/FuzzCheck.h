#pragma once

#include <cstdio>
#include <cstdlib>

// A property a fuzz target asserts: a failure aborts, so libFuzzer and the replay both report it.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
