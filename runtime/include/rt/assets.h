// The asset table: every sprite, background, sound, font and path the game names,
// by number and by name. Pixels and samples are made by the game's asset module
// (painted and synthesised at load); the runtime only needs sizes, origins and boxes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rt {

struct SpriteInfo {
  std::string name;
  int width = 1, height = 1;
  double xorig = 0, yorig = 0;
  // Collision box in sprite pixels, inclusive edges as drawn: left..right, top..bottom.
  double bbox_left = 0, bbox_top = 0, bbox_right = 0, bbox_bottom = 0;
  int frames = 1;
};

struct BackgroundInfo {
  std::string name;
  int width = 1, height = 1;
};

struct SoundInfo {
  std::string name;
  bool music = false;  // the two looping tracks
};

struct FontInfo {
  FontInfo(std::string name = {}, int size = 24, bool bold = false, std::string face = {})
      : name(std::move(name)), size(size), bold(bold), face(std::move(face)) {}
  std::string name;
  int size = 24;
  bool bold = false;
  // The face's file; empty, or a file that cannot be opened, gives the runtime's own face.
  std::string face;
};

struct PathPoint {
  double x = 0, y = 0, speed = 100;
};

struct PathInfo {
  std::string name;
  std::vector<PathPoint> points;
  bool closed = false;
};

// RGBA8 pixels, row-major, width*height*4 bytes per frame.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// Mono float samples at 44100 Hz.
struct Samples {
  int rate = 44100;
  std::vector<float> data;
};

class AssetTable {
 public:
  int add_sprite(SpriteInfo s);        // returns its number (order of adding)
  int add_background(BackgroundInfo b);
  int add_sound(SoundInfo s);
  int add_font(FontInfo f);
  int add_path(PathInfo p);

  const SpriteInfo& sprite(int id) const { return sprites_.at(static_cast<size_t>(id)); }
  // For a number already known to be in range.
  const SpriteInfo& sprite_unchecked(int id) const { return sprites_[static_cast<size_t>(id)]; }
  const BackgroundInfo& background(int id) const { return backgrounds_.at(static_cast<size_t>(id)); }
  const SoundInfo& sound(int id) const { return sounds_.at(static_cast<size_t>(id)); }
  const FontInfo& font(int id) const { return fonts_.at(static_cast<size_t>(id)); }
  const PathInfo& path(int id) const { return paths_.at(static_cast<size_t>(id)); }

  // -1 when unknown.
  int sprite_id(const std::string& name) const;
  int background_id(const std::string& name) const;
  int sound_id(const std::string& name) const;
  int font_id(const std::string& name) const;
  int path_id(const std::string& name) const;

  int sprite_count() const { return static_cast<int>(sprites_.size()); }
  int background_count() const { return static_cast<int>(backgrounds_.size()); }
  int sound_count() const { return static_cast<int>(sounds_.size()); }
  int font_count() const { return static_cast<int>(fonts_.size()); }
  int path_count() const { return static_cast<int>(paths_.size()); }

  // Makers of pixels and samples, set by the game's asset module. The frame images of a
  // sprite are painted at load; a backend that shows nothing never calls them.
  std::function<Image(int sprite, int frame)> paint_sprite;
  std::function<Image(int background)> paint_background;
  std::function<Samples(int sound)> synth_sound;
  // Changes whenever the painters do: pictures painted by an earlier launch are kept only
  // for the same version.
  std::string paint_version;

 private:
  std::vector<SpriteInfo> sprites_;
  std::vector<BackgroundInfo> backgrounds_;
  std::vector<SoundInfo> sounds_;
  std::vector<FontInfo> fonts_;
  std::vector<PathInfo> paths_;
  std::unordered_map<std::string, int> sprite_ids_, background_ids_, sound_ids_, font_ids_,
      path_ids_;
};

}  // namespace rt
