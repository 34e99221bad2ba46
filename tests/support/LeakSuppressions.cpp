// Linked into every test program: fontconfig keeps a few blocks of its own
// set-up to the end of the process, and any test that lays out text reaches it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
