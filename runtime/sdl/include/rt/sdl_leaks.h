// Leak checking next to the system's graphics and desktop libraries. Under the address
// sanitizer, the graphics drivers that SDL loads and unloads are kept loaded, so that what
// they hold at exit can be told apart from the game's own memory (and is not reported).
// Does nothing in other builds.
#pragma once

namespace rt {
void keep_system_libraries_loaded();
}  // namespace rt
