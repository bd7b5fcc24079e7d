// Key names as the game and the input scripts spell them.
#include "rt/services.h"

namespace rt {

namespace {
constexpr const char* kKeyNames[] = {"space", "enter", "ctrl", "shift", "left", "1"};
static_assert(sizeof kKeyNames / sizeof kKeyNames[0] == static_cast<int>(Key::Count));
}  // namespace

const char* key_name(Key k) {
  const int i = static_cast<int>(k);
  if (i < 0 || i >= static_cast<int>(Key::Count)) return "";
  return kKeyNames[i];
}

std::optional<Key> key_from_name(const std::string& name) {
  for (int i = 0; i < static_cast<int>(Key::Count); ++i)
    if (name == kKeyNames[i]) return static_cast<Key>(i);
  return std::nullopt;
}

}  // namespace rt
