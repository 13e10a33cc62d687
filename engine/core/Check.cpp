/*
 * Logs and counts failed checks. Without NDEBUG a failure also aborts the program, unless an
 * ExpectCheckFailures object is alive; its count() gives the failures since it was made.
 */
#include "engine/Check.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/Log.h"

namespace eng {
namespace {

int gFailures = 0;
int gExpecting = 0;

}  // namespace

bool checkFailed(const char* condition, const char* file, int line, const char* format, ...) {
    // vsnprintf cuts longer messages to fit, at 511 characters.
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    logLine("coralnest", "check failed: %s (%s:%d): %s", condition, file, line, message);
    ++gFailures;
#ifndef NDEBUG
    if (gExpecting == 0) {
        // Straight to stderr as well: a test may have taken the log over.
        std::fprintf(stderr, "check failed: %s (%s:%d): %s\n", condition, file, line, message);
        std::abort();
    }
#endif
    return false;
}

// These objects can be nested: gExpecting counts the living ones, and each keeps its own starting
// count.
ExpectCheckFailures::ExpectCheckFailures() : before_(gFailures) { ++gExpecting; }
ExpectCheckFailures::~ExpectCheckFailures() { --gExpecting; }
int ExpectCheckFailures::count() const { return gFailures - before_; }

}  // namespace eng
