/*
 * Ends the process through _Exit, which flushes nothing by itself, so the log and the standard
 * streams are pushed out by hand first.
 */
#include "engine/platform/ProcessEnd.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "engine/core/Log.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define BOWHOLD_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BOWHOLD_SANITIZED 1
#endif

namespace eng {

bool endsProcessAtOnce() {
#ifdef BOWHOLD_SANITIZED
    return false;
#else
    return true;
#endif
}

void endProcessNow(int code) {
    if (!endsProcessAtOnce()) return;
    // spdlog has no default logger once it has been shut down, hence the null test.
    if (auto logger = spdlog::default_logger()) logger->flush();
    std::cout.flush();
    std::cerr.flush();
    (void)std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace eng
