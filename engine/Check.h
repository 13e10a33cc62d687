#pragma once
// ENG_CHECK(condition, format, ...): the one way to catch misuse by the
// calling code (a null child, a listener registered twice). A failed check
// logs "check failed: <condition> (file:line): <message>", then stops a debug
// build (NDEBUG unset) so the fault is seen where it happens; a release build
// carries on, and the caller takes its safe fallback. The macro is the
// condition's value, so a site reads:
//
//     if (!ENG_CHECK(child, "addChild with a null child ignored")) return;
//
// Bad input from outside (assets, saves, the command line) is not misuse: it
// gets a log line and a fallback, never a check.

namespace eng {

// printf-style message; returns false so the macro can yield it.
bool checkFailed(const char* condition, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// While one of these lives, failed checks only log and are counted, also in a
// debug build: for tests that drive the misuse on purpose. Not nested across threads.
class ExpectCheckFailures {
public:
    ExpectCheckFailures();
    ~ExpectCheckFailures();
    ExpectCheckFailures(const ExpectCheckFailures&) = delete;
    ExpectCheckFailures& operator=(const ExpectCheckFailures&) = delete;
    // Checks failed since this object was made.
    int count() const;

private:
    int before_;
};

}  // namespace eng

#define ENG_CHECK(condition, ...) \
    (static_cast<bool>(condition) ? true : ::eng::checkFailed(#condition, __FILE__, __LINE__, __VA_ARGS__))
