// LeakSanitizer reads this when the tests run under it. A window opens the
// session bus (SDL's screensaver and input-method hooks), and libdbus keeps
// a buffer for the life of the process: a leak of the system's, not ours.
// The name is the sanitizer's.
extern "C" const char* __lsan_default_suppressions();   // NOLINT(bugprone-reserved-identifier)
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libdbus-1.so\n";
}
