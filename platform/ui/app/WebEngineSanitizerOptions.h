#pragma once

// The sanitizer options of a program that shows pages; include once, in the file of its main().
// The web engine's own code, built without the sanitizers, frees some of its objects through a
// type of another size (when a page goes) and keeps some at exit: a sanitizer build reads this
// and leaves those two checks off, so that closing a page or the program does not stop it there.
// ASAN_OPTIONS still wins; a build without the sanitizers never calls it.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:detect_leaks=0";
}
