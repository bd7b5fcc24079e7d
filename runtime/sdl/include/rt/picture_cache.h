// Painted pictures kept between launches: one file a picture in a folder of the data folder.
// A file is named after its picture and holds a content hash of everything the painting
// depended on (the painters' version, the kind, name, size and frame of the picture), the
// pixel size and a check sum of the pixels. A file whose hash, size or check sum does not
// match (another version of the game, another picture, a damaged or cut-off file) is not
// used: the picture is painted again and the file replaced. Safe to use from several
// threads at once; every failure only means painting again.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "rt/assets.h"

namespace rt {

class PictureCache {
 public:
  struct Key {
    char kind = 's';  // 's' a sprite frame, 'b' a background
    std::string name;
    int width = 0, height = 0, frames = 1, frame = 0;  // as the asset table lists them
  };
  // An empty folder keeps nothing. `version` changes whenever the painters do.
  PictureCache(std::string folder, std::string version);

  std::optional<Image> load(const Key& key) const;
  // Writes the picture (a temporary file, then renamed over the old one); false on failure.
  bool store(const Key& key, const Image& img) const;
  std::string file_of(const Key& key) const;
  std::uint64_t hash_of(const Key& key) const;

 private:
  std::string folder_, version_;
};

}  // namespace rt
