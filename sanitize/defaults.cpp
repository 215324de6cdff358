// Built into every program of the sanitizer tree, so a test run there needs no environment:
// the sanitizers read these before main. Any report ends the program with an error.

extern "C" {

const char* __asan_default_options() {
  return "detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:"
         "check_initialization_order=1:strict_init_order=1:detect_odr_violation=2:"
         "strict_string_checks=1";
}

const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}

// Leaks that lie wholly inside system libraries, which the game cannot free. LeakSanitizer
// matches a name anywhere in an allocation's stack, so each entry names a function or library
// that only allocates for itself.
const char* __lsan_default_suppressions() {
  return
      // The JVM's own allocator (its code cache, strings, thread data), never freed because
      // a JVM is never destroyed in a process; the game's memory never passes through it.
      "leak:os::malloc\n"
      "leak:os::strdup\n"
      // The session bus connection SDL opens for the screen saver and input methods: libdbus
      // keeps its buffers for the life of the process (freeing them needs dbus_shutdown,
      // which SDL leaves alone because other libraries may share the connection).
      "leak:libdbus-1.so\n";
}

// Libraries that SDL loads and unloads itself (the X11 and GL drivers) stay loaded, so that a
// leak report can name them instead of "<unknown module>".
int dlclose(void*) {
  return 0;
}

}  // extern "C"
