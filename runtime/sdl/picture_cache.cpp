/*
 * Keeps painted pictures on disk, one file each: a fixed header followed by the raw RGBA pixels.
 * The header ties the file to its key and version through a hash and to its pixels through a check
 * sum; load answers with nothing on any mismatch, so the caller sees a damaged or outdated file
 * just like an absent one. store writes under a temporary name and renames at the end, so load
 * does not meet a half-written picture.
 */
#include "rt/picture_cache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

namespace rt {
namespace {

constexpr char kMagic[8] = {'Z', 'B', 'P', 'I', 'C', '1', 0, 0};
// Checked before load allocates, so a damaged header can ask for at most 16384 x 16384 x 4 bytes,
// which is 1 GiB.
constexpr int kMaxSide = 16384;
// 32 bytes: magic at 0, key hash at 8, width at 16, height at 20, pixel sum at 24. load and store
// both use these offsets, with numbers in the machine's own byte order.
constexpr std::size_t kHeader = 8 + 8 + 4 + 4 + 8;

// FNV-1a; the running hash comes in as h, so calls can be chained over several fields.
std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// A check sum of the pixels, eight bytes at a time.
std::uint64_t pixel_sum(const std::uint8_t* p, std::size_t n) {
  std::uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    h ^= w * 0xff51afd7ed558ccdull;
    h = (h << 29 | h >> 35) * 0xc4ceb9fe1a85ec53ull;
  }
  // The last 0 to 7 bytes go in one by one: 3 pixels are 12 bytes, one word above and 4 bytes
  // here.
  return fnv(h, p + i, n - i);
}

struct File {
  std::FILE* f = nullptr;
  ~File() {
    if (f) std::fclose(f);
  }
};

}  // namespace

PictureCache::PictureCache(std::string folder, std::string version)
    : folder_(std::move(folder)), version_(std::move(version)) {}

std::uint64_t PictureCache::hash_of(const Key& key) const {
  std::uint64_t h = 14695981039346656037ull;
  // The + 1 takes in the closing null, which marks where the string ends, so characters cannot
  // move between neighbouring fields and give the same hash.
  h = fnv(h, version_.data(), version_.size() + 1);
  h = fnv(h, &key.kind, 1);
  h = fnv(h, key.name.data(), key.name.size() + 1);
  for (int v : {key.width, key.height, key.frames, key.frame}) h = fnv(h, &v, sizeof v);
  return h;
}

// Two names can share a file: "a b" and "a-b" both become "a-b". The hash covers the unaltered
// name, so load refuses the other one's picture.
std::string PictureCache::file_of(const Key& key) const {
  if (folder_.empty()) return {};
  std::string name;
  for (char c : key.name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    name += plain ? c : '-';
  }
  return (std::filesystem::path(folder_) /
          (std::string(1, key.kind) + "_" + name + "_" + std::to_string(key.frame) + ".pic"))
      .string();
}

std::optional<Image> PictureCache::load(const Key& key) const {
  const std::string path = file_of(key);
  if (path.empty()) return std::nullopt;
  File file{std::fopen(path.c_str(), "rb")};
  if (!file.f) return std::nullopt;
  unsigned char head[kHeader];
  if (std::fread(head, 1, kHeader, file.f) != kHeader || std::memcmp(head, kMagic, 8) != 0) return std::nullopt;
  std::uint64_t hash = 0, sum = 0;
  std::uint32_t w = 0, h = 0;
  std::memcpy(&hash, head + 8, 8);
  std::memcpy(&w, head + 16, 4);
  std::memcpy(&h, head + 20, 4);
  std::memcpy(&sum, head + 24, 8);
  if (hash != hash_of(key) || w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return std::nullopt;
  Image img;
  img.width = static_cast<int>(w);
  img.height = static_cast<int>(h);
  img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  if (std::fread(img.rgba.data(), 1, img.rgba.size(), file.f) != img.rgba.size()) return std::nullopt;
  if (std::fgetc(file.f) != EOF) return std::nullopt;  // longer than its header says
  if (pixel_sum(img.rgba.data(), img.rgba.size()) != sum) return std::nullopt;
  return img;
}

bool PictureCache::store(const Key& key, const Image& img) const {
  const std::string path = file_of(key);
  if (path.empty() || img.width <= 0 || img.height <= 0 || img.width > kMaxSide || img.height > kMaxSide ||
      img.rgba.size() != static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4)
    return false;
  std::error_code ec;
  // An error here needs no check of its own: without the folder the fopen below fails.
  std::filesystem::create_directories(folder_, ec);
  std::ostringstream tid;
  tid << std::this_thread::get_id();
  // The thread id keeps two threads storing the same picture from writing into one temporary file.
  const std::string tmp = path + ".tmp" + tid.str();
  unsigned char head[kHeader];
  const std::uint64_t hash = hash_of(key), sum = pixel_sum(img.rgba.data(), img.rgba.size());
  const auto w = static_cast<std::uint32_t>(img.width), h = static_cast<std::uint32_t>(img.height);
  std::memcpy(head, kMagic, 8);
  std::memcpy(head + 8, &hash, 8);
  std::memcpy(head + 16, &w, 4);
  std::memcpy(head + 20, &h, 4);
  std::memcpy(head + 24, &sum, 8);
  bool ok = false;
  {
    File file{std::fopen(tmp.c_str(), "wb")};
    if (!file.f) return false;
    ok = std::fwrite(head, 1, kHeader, file.f) == kHeader &&
         std::fwrite(img.rgba.data(), 1, img.rgba.size(), file.f) == img.rgba.size();
    // Closing writes out the last buffered bytes and can fail too. It stands first so that it runs
    // even when ok is already false, and the pointer is then cleared to keep File from closing it
    // again.
    ok = std::fclose(file.f) == 0 && ok;
    file.f = nullptr;
  }
  if (ok) {
    std::filesystem::rename(tmp, path, ec);
    ok = !ec;
  }
  if (!ok) std::filesystem::remove(tmp, ec);
  return ok;
}

}  // namespace rt
