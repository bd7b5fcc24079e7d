// A tiny PNG writer and reader: 8-bit RGBA, no interlace, zlib data in stored blocks.
// Enough for headless screenshots to be real image files and to be read back.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "rt/headless.h"

namespace rt {

namespace {

// Writes an image as a PNG file and reads such files back, without a compression library.
// write_png() puts a filter byte before each row, wraps the rows in stored deflate blocks with a
// zlib header and checksum, and packs the result into chunks. read_png() undoes these steps in
// reverse and gives nothing if a check fails or the file uses a format feature it does not handle,
// such as real compression or row filters. The helpers between them supply the two checksums and
// the big-endian numbers.
constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Limits what read_png() accepts. At the limit the rows take (16384 * 4 + 1) * 16384 bytes, a
// little over 1 GiB.
constexpr size_t kMaxSide = 16384;

// Entry n is the CRC-32 remainder of the single byte n, from eight shifts with the reflected
// polynomial. It is built once, at the first call.
const std::array<std::uint32_t, 256>& crc_table() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// Gives the running value without the final inversion, so callers xor the result with 0xffffffff.
std::uint32_t crc(const std::uint8_t* p, size_t n, std::uint32_t c = 0xffffffffu) {
  for (size_t i = 0; i < n; ++i) c = crc_table()[(c ^ p[i]) & 0xff] ^ (c >> 8);
  return c;
}

// Reducing at every byte keeps both sums below 65521, so nothing overflows. The single byte 1
// gives a = 2 and b = 2, which is 0x00020002.
std::uint32_t adler(const std::vector<std::uint8_t>& d) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : d) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

std::uint32_t get32(const std::uint8_t* p) {
  // The bytes are widened before the shift; as plain ints, a first byte of 0x80 or more would
  // shift into the sign bit.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The length counts the data alone, while the CRC covers type and data but not the length. The
// type must have four characters.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc(&out[start], out.size() - start) ^ 0xffffffffu);
}

}  // namespace

bool write_png(const std::string& path, const Image& img) {
  if (img.width <= 0 || img.height <= 0 ||
      img.rgba.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4)
    return false;
  const size_t row = static_cast<size_t>(img.width) * 4;
  std::vector<std::uint8_t> raw;
  raw.reserve((row + 1) * static_cast<size_t>(img.height));
  for (int y = 0; y < img.height; ++y) {
    raw.push_back(0);  // no filter
    const auto* p = &img.rgba[static_cast<size_t>(y) * row];
    raw.insert(raw.end(), p, p + row);
  }
  // The zlib header: deflate with a 32 KiB window. The two bytes read as one number, 30721, must
  // be a multiple of 31, and it is 31 * 991.
  std::vector<std::uint8_t> z{0x78, 0x01};
  for (size_t pos = 0; pos < raw.size() || pos == 0;) {
    // A stored block has a 16-bit length. A 200 by 100 image has 801 * 100 = 80100 raw bytes, so
    // it takes blocks of 65535 and 14565.
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + n >= raw.size();
    // Bit 0 marks the last block, and the two type bits above it are zero for stored data.
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    // The length is followed by its complement, both low byte first, unlike the big-endian numbers
    // of PNG itself.
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
    if (last) break;
  }
  // The checksum is over the raw rows, not over the block headers.
  put32(z, adler(raw));

  std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());
  std::vector<std::uint8_t> ihdr;
  put32(ihdr, static_cast<std::uint32_t>(img.width));
  put32(ihdr, static_cast<std::uint32_t>(img.height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filter 0, no interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});

  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the state returned
  // below.
  f.close();
  return static_cast<bool>(f);
}

std::optional<Image> read_png(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  std::vector<std::uint8_t> in((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (in.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), in.begin()))
    return std::nullopt;
  size_t pos = kSignature.size();
  Image img;
  bool header = false;
  std::vector<std::uint8_t> z;
  // Twelve bytes are the least a chunk takes: length, type and CRC, with no data.
  while (pos + 12 <= in.size()) {
    const size_t len = get32(&in[pos]);
    // Compared by subtraction, which the loop condition keeps from going below zero. From here on
    // the data and its CRC lie within the file.
    if (len > in.size() - pos - 12) return std::nullopt;
    const std::uint8_t* type = &in[pos + 4];
    const std::uint8_t* data = &in[pos + 8];
    if ((crc(type, len + 4) ^ 0xffffffffu) != get32(data + len)) return std::nullopt;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (len != 13) return std::nullopt;
      const std::uint32_t w = get32(data), h = get32(data + 4);
      if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return std::nullopt;
      if (data[8] != 8 || data[9] != 6 || data[10] != 0 || data[11] != 0 || data[12] != 0)
        return std::nullopt;
      img.width = static_cast<int>(w);
      img.height = static_cast<int>(h);
      header = true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // The parts are joined first, since a block may run on from one IDAT chunk into the next.
      z.insert(z.end(), data, data + len);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    pos += len + 12;
  }
  // Six bytes are the zlib header and the checksum; the low four bits say deflate.
  if (!header || z.size() < 6 || (z[0] & 0x0f) != 8) return std::nullopt;
  std::vector<std::uint8_t> raw;
  size_t zp = 2;
  for (;;) {
    if (zp + 5 > z.size()) return std::nullopt;
    const std::uint8_t hdr = z[zp];
    if ((hdr & 0x06) != 0) return std::nullopt;  // only stored blocks
    const size_t n = z[zp + 1] | (static_cast<size_t>(z[zp + 2]) << 8);
    const size_t nn = z[zp + 3] | (static_cast<size_t>(z[zp + 4]) << 8);
    if ((n ^ 0xffff) != nn || zp + 5 + n > z.size()) return std::nullopt;
    raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(zp + 5),
               z.begin() + static_cast<std::ptrdiff_t>(zp + 5 + n));
    zp += 5 + n;
    if (hdr & 1) break;
  }
  const size_t row = static_cast<size_t>(img.width) * 4;
  // Must hold before the rows are copied, because the loop below indexes raw by the header's size.
  // The image is also allocated only once that much data is really there.
  if (raw.size() != (row + 1) * static_cast<size_t>(img.height)) return std::nullopt;
  if (zp + 4 > z.size() || get32(&z[zp]) != adler(raw)) return std::nullopt;
  img.rgba.resize(row * static_cast<size_t>(img.height));
  for (size_t y = 0; y < static_cast<size_t>(img.height); ++y) {
    if (raw[y * (row + 1)] != 0) return std::nullopt;  // only unfiltered rows
    // Skips the filter byte: with a width of 2 a row has 8 bytes, and row 1 starts at 9 + 1.
    std::memcpy(&img.rgba[y * row], &raw[y * (row + 1) + 1], row);
  }
  return img;
}

}  // namespace rt
