// Part of every program of the sanitizer build that holds the MP3 decoder core: a file of the
// core is compiled with recoverable UndefinedBehaviorSanitizer checks (native/CMakeLists.txt),
// and this default makes its first report end the program, as the aborting checks of every
// other file do. UBSAN_OPTIONS, when set, still has the last word.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
