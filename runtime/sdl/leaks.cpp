#include "rt/sdl_leaks.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

// The leak check at exit reads every thread's blocks of thread-local storage of libraries
// loaded at run time. GCC 12's sanitizer runtime finds where such a block starts and ends by
// a guess made for old C libraries: a block that starts 16 bytes past a page boundary is
// taken to carry a header with its start and size in front of it. Today's C library puts
// no header there; the blocks come from malloc, and in front of them sits the allocator's
// own header. The software GL driver's compiler keeps one such block on the heap, so
// whenever the heap happened to put it on that offset the leak check's tracer was handed a
// start and size made of the allocator's bookkeeping, and it crashed at exit ("Tracer
// caught signal 11") after every test had passed. Without the watch on these blocks what
// they hold is still found: they are heap blocks, and the thread's own table of its blocks,
// which the leak check reads with the thread, points to each of them. Settings in
// ASAN_OPTIONS come after these.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

// Memory the graphics stack, the sound system and the desktop bus keep until the process
// ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:_dri.so\n"
         "leak:libLLVM\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n"
         "leak:libX11.so\n"
         "leak:libXi.so\n"
         "leak:libXrandr.so\n"
         "leak:libxkbcommon.so\n"
         "leak:libasound.so\n"
         "leak:libpulse.so\n";
}
#endif

namespace rt {

void keep_system_libraries_loaded() {
#if defined(__SANITIZE_ADDRESS__)
  static const bool done = [] {
    for (const char* lib :
         {"libGL.so.1", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
          "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so", "libdbus-1.so.3", "libasound.so.2", "libpulse.so.0",
          "libXcursor.so.1", "libXext.so.6", "libXfixes.so.3", "libXi.so.6", "libXinerama.so.1", "libXrandr.so.2",
          "libXss.so.1", "libXxf86vm.so.1", "libxkbcommon.so.0", "libudev.so.1"}) {
      dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    }
    return true;
  }();
  (void)done;
#endif
}

}  // namespace rt
