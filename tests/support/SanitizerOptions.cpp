// The sanitizers' settings for every test program, compiled into each of them, so they hold
// however a test is started (by CTest, by hand or under a debugger).

// Leaks are reported at exit; a report fails the test without aborting it.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0";
}

// Undefined behaviour stops the test with the stack that led to it.
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

// Allocations that system libraries keep for the life of the process. Their stacks stop in the
// libraries themselves (built without frame pointers), so only the library can be named. libsecret
// (0.20) never frees the prompt of a collection it was asked to create, which the keyring tests
// do when a fresh daemon is asked for its default keyring; that leak ends in GLib. The HEVC
// encoder (x265 3.5) keeps a block per encoder it opened after the encoder is closed. Qt 6.8's
// desktop services (QGenericUnixServices) leave objects of theirs behind when the X11 platform
// goes at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:libdbus-1\n"
           "leak:libQt6DBus\n"
           "leak:libglib-2.0\n"
           "leak:libx265\n"
           "leak:QGenericUnixServices::QGenericUnixServices\n";
}
