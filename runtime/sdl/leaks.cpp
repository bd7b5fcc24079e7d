#include "rt/sdl_leaks.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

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
