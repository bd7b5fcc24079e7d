#include "assets/art.h"

namespace art {
void add_screen_art(Book& /*b*/) {}
}  // namespace art
