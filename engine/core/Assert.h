#pragma once

namespace gf {

// Prints "file:line: assertion failed: condition: message" to stderr and
// aborts. Reached only through GF_ASSERT.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file,
                               int line);

}  // namespace gf

// Checks our own invariants in debug builds: a failure is a bug in the
// calling code, never bad content or a damaged save (those are logged and
// the game goes on). Compiled out, condition and all, when NDEBUG is set, so
// the condition must have no side effects.
#ifndef NDEBUG
#define GF_ASSERT(condition, message) \
  ((condition) ? (void)0 : ::gf::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
#define GF_ASSERT(condition, message) ((void)sizeof(!(condition)))
#endif
