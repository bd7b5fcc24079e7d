// The asset table: numbers in order of adding, names looked up through maps.
#include "rt/assets.h"

namespace rt {

namespace {
// The id is the index the item is about to take, so it is read before the push. The name must go
// into the map before the item is moved from.
template <class T>
int add_named(std::vector<T>& list, std::unordered_map<std::string, int>& ids, T item) {
  const int id = static_cast<int>(list.size());
  ids.emplace(item.name, id);  // the first of two equal names keeps it
  // A later item of an equal name is still stored and reachable by its id, but a lookup by name
  // keeps finding the first.
  list.push_back(std::move(item));
  return id;
}

// Gives -1 for a name that was not added.
int find(const std::unordered_map<std::string, int>& ids, const std::string& name) {
  auto it = ids.find(name);
  return it == ids.end() ? -1 : it->second;
}
}  // namespace

// Each sort of asset has its own list and map, so ids count from 0 in each, and sprite 0 and sound
// 0 are unrelated.
int AssetTable::add_sprite(SpriteInfo s) { return add_named(sprites_, sprite_ids_, std::move(s)); }
int AssetTable::add_background(BackgroundInfo b) {
  return add_named(backgrounds_, background_ids_, std::move(b));
}
int AssetTable::add_sound(SoundInfo s) { return add_named(sounds_, sound_ids_, std::move(s)); }
int AssetTable::add_font(FontInfo f) { return add_named(fonts_, font_ids_, std::move(f)); }
int AssetTable::add_path(PathInfo p) { return add_named(paths_, path_ids_, std::move(p)); }

int AssetTable::sprite_id(const std::string& name) const { return find(sprite_ids_, name); }
int AssetTable::background_id(const std::string& name) const { return find(background_ids_, name); }
int AssetTable::sound_id(const std::string& name) const { return find(sound_ids_, name); }
int AssetTable::font_id(const std::string& name) const { return find(font_ids_, name); }
int AssetTable::path_id(const std::string& name) const { return find(path_ids_, name); }

}  // namespace rt
