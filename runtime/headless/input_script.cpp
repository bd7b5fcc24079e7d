// Input scripts: the frames of a run and what the player does in them.
#include <sstream>

#include "rt/headless.h"
#include "rt/num.h"

namespace rt {

namespace {

// A whole number 0 .. 1e9 written as plain digits.
std::optional<long long> frame_number(const std::string& s) {
  if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const long long v = std::stoll(s);
  if (v > 1'000'000'000) return std::nullopt;
  return v;
}

}  // namespace

bool InputScript::parse(const std::string& text, std::string* error) {
  events_.clear();
  state_ = Input{};
  applied_to_ = -1;
  std::istringstream in(text);
  std::string line;
  long long n = 0;
  auto bad = [&](const std::string& why) {
    if (error) *error = std::to_string(n) + ": " + why + ": \"" + line + "\"";
    events_.clear();
    return false;
  };
  while (std::getline(in, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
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
      if (!k) return bad("unknown key \"" + w[2] + "\" (space, enter, ctrl, shift, left, 1)");
      e.kind = Event::Kind::Key;
      e.key = *k;
    } else {
      return bad("unknown event \"" + what + "\" (press, release, pointer X Y or key NAME)");
    }
    if (*frame == 0 && e.kind != Event::Kind::Pointer)
      return bad("frame 0 is the room start and takes no press, release or key; input starts at frame 1");
    events_[*frame].push_back(e);
  }
  return true;
}

Input InputScript::input_for(long long frame) {
  // Frames passed over leave only what lasts: the button held or not, the pointer.
  Input out;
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
          if (now) out.key_pressed[static_cast<int>(e.key)] = out.key_held[static_cast<int>(e.key)] = true;
          break;
      }
    }
  }
  if (frame > applied_to_) applied_to_ = frame;
  out.held = state_.held;
  out.pointer_x = state_.pointer_x;
  out.pointer_y = state_.pointer_y;
  return out;
}

}  // namespace rt
