// Linked into the program run on Weston, ahead of every library: dlclose leaves what was loaded
// loaded. When the application ends, the graphics stack unloads what it loaded (Qt's EGL buffer
// integration, the EGL vendor library, Mesa's driver) before LeakSanitizer's check runs; memory
// such a library still points to from its own globals is then reported as leaked, from a module
// that no longer has a name for the suppressions to match. Which of these libraries are loaded,
// and what they keep, depends on the machine's graphics stack. Kept loaded, their globals stay
// roots of the check and their frames keep their names.
// The stack cannot simply be left out: Qt 6.4 draws its own title bar only when its EGL buffer
// integration works, and that title bar is part of what runs on Weston.
extern "C" int dlclose(void*) {
    return 0;
}
