// Input scripts: the frames of a run and what the player does in them.
#include <cstdio>
#include <sstream>

#include "rt/headless.h"
#include "rt/num.h"

namespace rt {

namespace {

// Reads a script of lines such as "12 press" into events grouped by frame, and replays them as the
// input of each frame. parse() fills events_ and resets the replay; input_for() then applies the
// events after applied_to_ up to the frame asked for, carrying the button and pointer along in
// state_. Frames are meant to be asked for in rising order, since applied events are not run
// again. The carriage return is among the blanks, so scripts with CRLF line ends read the same.
constexpr const char* kBlanks = " \t\r\n\v\f";

// A whole number 0 .. 1e9 written as plain digits.
std::optional<long long> frame_number(const std::string& s) {
  const auto v = whole_from_text(s, 1'000'000'000ull);
  if (!v) return std::nullopt;
  return static_cast<long long>(*v);
}

// What an error message quotes of the input: at most 40 characters, every byte that is
// not printable written as an escape, "..." when there was more.
std::string excerpt(const std::string& s) {
  constexpr std::size_t kMax = 40;
  std::string out;
  // Counts characters of the input, not of the output: 40 control bytes can become 160 characters.
  std::size_t shown = 0;
  for (const char ch : s) {
    // Tested before a character is added, so an input of exactly 40 gets no dots.
    if (shown == kMax) return out + "...";
    // Without this cast a byte above 0x7f could be negative, and would print as more than two hex
    // digits.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += ch;
    }
    ++shown;
  }
  return out;
}

}  // namespace

bool InputScript::parse(const std::string& text, std::string* error) {
  events_.clear();
  state_ = Input{};
  // One below the first frame, so that events of frame 0 are still ahead.
  applied_to_ = -1;
  std::istringstream in(text);
  std::string line;
  long long n = 0;
  // Builds the message from the current line and its number, such as 3: unknown event, and drops
  // the events already read. A script is thus taken whole or not at all.
  auto bad = [&](const std::string& why) {
    if (error) *error = std::to_string(n) + ": " + why + ": \"" + excerpt(line) + "\"";
    events_.clear();
    return false;
  };
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number matches what an editor shows.
    ++n;
    // Every kind of blank separates words; a line of blanks alone is a blank line.
    const auto first = line.find_first_not_of(kBlanks);
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<std::string> w;
    for (std::size_t at = first; at != std::string::npos;) {
      const std::size_t end = line.find_first_of(kBlanks, at);
      w.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
      // After the last word end is npos, and a search from there gives npos again, which ends the
      // loop.
      at = line.find_first_not_of(kBlanks, end);
    }
    const std::optional<long long> frame = frame_number(w[0]);
    if (!frame) return bad("the frame is not a whole number");
    if (w.size() < 2) return bad("missing the event (press, release, pointer X Y or key NAME)");
    Event e;
    const std::string& what = w[1];
    if (what == "press" || what == "release") {
      if (w.size() != 2) return bad("\"" + what + "\" takes nothing after it");
      e.kind = what == "press" ? Event::Kind::Press : Event::Kind::Release;
    } else if (what == "pointer") {
      if (w.size() != 4) return bad("\"pointer\" needs X and Y");
      const auto x = text_to_num(w[2]), y = text_to_num(w[3]);
      if (!x || !y) return bad("the pointer position is not two numbers");
      e.kind = Event::Kind::Pointer;
      e.x = *x;
      e.y = *y;
    } else if (what == "key") {
      if (w.size() != 3) return bad("\"key\" needs one key name");
      const auto k = key_from_name(w[2]);
      if (!k) return bad("unknown key \"" + excerpt(w[2]) + "\" (space, enter, ctrl, shift, left, 1)");
      e.kind = Event::Kind::Key;
      e.key = *k;
    } else {
      return bad("unknown event \"" + excerpt(what) + "\" (press, release, pointer X Y or key NAME)");
    }
    if (*frame == 0 && e.kind != Event::Kind::Pointer)
      return bad("frame 0 is the room start and takes no press, release or key; input starts at frame 1");
    // Events of one frame keep the order of their lines, while the frames themselves may come in
    // any order in the script.
    events_[*frame].push_back(e);
  }
  return true;
}

Input InputScript::input_for(long long frame) {
  // Frames passed over leave only what lasts: the button held or not, the pointer.
  Input out;
  // Starts behind the last applied frame. With 3 applied and 7 asked for, frames 4 to 7 run: a
  // press at 5 leaves held set but not pressed, and a release at 7 sets released and clears held.
  for (auto it = events_.upper_bound(applied_to_); it != events_.end() && it->first <= frame; ++it) {
    const bool now = it->first == frame;
    for (const Event& e : it->second) {
      switch (e.kind) {
        case Event::Kind::Press:
          state_.held = true;
          out.pressed = out.pressed || now;
          break;
        case Event::Kind::Release:
          state_.held = false;
          out.released = out.released || now;
          break;
        case Event::Kind::Pointer:
          state_.pointer_x = e.x;
          state_.pointer_y = e.y;
          break;
        case Event::Kind::Key:
          // A key lasts for its own frame only, with pressed and held set together. One on a frame
          // passed over has no effect.
          if (now) out.key_pressed[static_cast<int>(e.key)] = out.key_held[static_cast<int>(e.key)] = true;
          break;
      }
    }
  }
  // An earlier frame does not rewind the replay; it gets the present button and pointer, with no
  // presses or keys.
  if (frame > applied_to_) applied_to_ = frame;
  out.held = state_.held;
  out.pointer_x = state_.pointer_x;
  out.pointer_y = state_.pointer_y;
  return out;
}

}  // namespace rt
