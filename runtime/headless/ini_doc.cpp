// Ini text to sections and keys and back.
#include "rt/ini_doc.h"

namespace rt {

namespace {

// Converts ini text to an ordered list of sections and entries, and renders that list back to
// text. The data lives in sections_, while section_at_ and key_at_ are only indexes from names to
// positions in it, and key_at_ has one map for each section at the same position. Both parse() and
// set() add through section() and put(), which keep the lists and indexes in step. render() reads
// sections_ and trailing_ alone, so the order of the lists decides the order in the file.
constexpr std::string_view kMark = "\xEF\xBB\xBF";

bool blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// NUL ends a line too, so text on either side of one is read as separate lines. CRLF gives an
// extra empty line, which parse() skips.
bool line_break(char c) { return c == '\n' || c == '\r' || c == '\0'; }

bool has_break(std::string_view s) {
  for (const char c : s)
    if (line_break(c)) return true;
  return false;
}

// Refuses a key that would read back as something else: "a=b" would split at its first '=', "[a"
// would be taken for a header, ";a" for a comment, and a leading UTF-8 mark or outer blanks would
// be stripped.
bool good_key(std::string_view k) {
  return !k.empty() && k == trim(k) && k.find('=') == std::string_view::npos && k.front() != '[' &&
         k.front() != ';' && k.front() != '#' && !has_break(k) && k.substr(0, kMark.size()) != kMark;
}

// The empty name passes, since it stands for the keys before any header. A ']' inside a name would
// end its header early.
bool good_section(std::string_view s) {
  return s == trim(s) && s.find(']') == std::string_view::npos && !has_break(s) &&
         (s.empty() || s.front() != '[');
}

}  // namespace

void IniDoc::clear() {
  sections_.clear();
  trailing_.clear();
  section_at_.clear();
  key_at_.clear();
}

// Finds the section or appends it, and returns its position. The index entry is made before the
// push, when sections_.size() is still the position the new section will get.
std::size_t IniDoc::section(std::string_view name) {
  auto it = section_at_.find(name);
  if (it != section_at_.end()) return it->second;
  section_at_.emplace(std::string(name), sections_.size());
  sections_.push_back(Section{std::string(name), {}, {}});
  key_at_.emplace_back();
  return sections_.size() - 1;
}

// A known key keeps its place and takes the new value, so the last of several duplicates wins.
// Pending comments are moved to the entry and the caller's list is emptied, or the next key would
// get them again. set() passes null because it has none.
void IniDoc::put(std::size_t at, std::string_view key, std::string_view value,
                 std::vector<std::string>* comments) {
  Section& s = sections_[at];
  auto& keys = key_at_[at];
  auto it = keys.find(key);
  Entry* e = nullptr;
  if (it != keys.end()) {
    e = &s.entries[it->second];
    e->value.assign(value);
  } else {
    keys.emplace(std::string(key), s.entries.size());
    s.entries.push_back(Entry{std::string(key), std::string(value), {}});
    e = &s.entries.back();
  }
  if (comments != nullptr) {
    for (std::string& c : *comments) e->comments.push_back(std::move(c));
    comments->clear();
  }
}

IniDoc::ReadReport IniDoc::parse(std::string_view text) {
  clear();
  ReadReport report;
  std::vector<std::string> comments;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t current = kNone;
  std::size_t pos = 0;
  // The end position itself is allowed, which covers empty text with one empty pass. For "a=1" the
  // line ends at 3, pos becomes 4 and the loop stops.
  while (pos <= text.size()) {
    std::size_t end = pos;
    while (end < text.size() && !line_break(text[end])) ++end;
    if (end < text.size() && text[end] == '\0') ++report.nul_bytes;
    std::string_view line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    // A UTF-8 mark says nothing: at the start of the file, or of a line pasted from one.
    while (line.substr(0, kMark.size()) == kMark) line = trim(line.substr(kMark.size()));
    if (line.empty()) continue;
    if (line.front() == ';' || line.front() == '#') {
      comments.emplace_back(line);
      continue;
    }
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      const std::string_view name = close == std::string_view::npos ? std::string_view{} : trim(line.substr(1, close - 1));
      const std::string_view rest = close == std::string_view::npos ? std::string_view{} : trim(line.substr(close + 1));
      // After the ']' only a comment may follow. A refused header leaves current unchanged.
      if (close == std::string_view::npos || name.empty() || !good_section(name) ||
          (!rest.empty() && rest.front() != ';' && rest.front() != '#')) {
        ++report.skipped_lines;
        continue;
      }
      // A header seen before leads back to its first section, so repeated sections are merged.
      current = section(name);
      for (std::string& c : comments) sections_[current].comments.push_back(std::move(c));
      comments.clear();
      continue;
    }
    const std::size_t eq = line.find('=');
    const std::string_view key = eq == std::string_view::npos ? std::string_view{} : trim(line.substr(0, eq));
    if (key.empty()) {
      ++report.skipped_lines;
      continue;
    }
    if (current == kNone) current = section("");
    // Only the first '=' separates: "a = b=c" gives the key "a" and the value "b=c".
    put(current, key, trim(line.substr(eq + 1)), &comments);
  }
  trailing_ = std::move(comments);
  return report;
}

// Null means that the key is absent; a key with nothing after its '=' gives a pointer to an empty
// string. The pointer goes into the document and must not be kept across a change to it.
const std::string* IniDoc::find(std::string_view section, std::string_view key) const {
  auto s = section_at_.find(section);
  if (s == section_at_.end()) return nullptr;
  const auto& keys = key_at_[s->second];
  auto k = keys.find(key);
  if (k == keys.end()) return nullptr;
  return &sections_[s->second].entries[k->second].value;
}

bool IniDoc::set(std::string_view section_name, std::string_view key, std::string_view value) {
  // Checked before section() is called, so a refused key leaves no empty section behind.
  if (!good_key(key) || !good_section(section_name)) return false;
  std::string v(value);
  // A break inside a value would start a new line in the file, so "a\nb" is stored as "a b".
  for (char& c : v)
    if (line_break(c)) c = ' ';
  put(section(section_name), key, trim(v), nullptr);
  return true;
}

std::string IniDoc::render() const {
  std::string out;
  bool gap = false;  // two blank lines go between one section and the next
  auto comments = [&out](const std::vector<std::string>& lines) {
    for (const std::string& c : lines) {
      out += c;
      out += '\n';
    }
  };
  auto one = [&](const Section& s) {
    if (s.name.empty() && s.entries.empty() && s.comments.empty()) return;
    if (gap) out += "\n\n";
    gap = false;
    comments(s.comments);
    if (!s.name.empty()) {
      out += '[';
      out += s.name;
      out += "]\n";
    }
    for (const Entry& e : s.entries) {
      if (!e.comments.empty()) {
        out += '\n';
        comments(e.comments);
      }
      out += e.key;
      out += " = ";
      out += e.value;
      out += '\n';
    }
    gap = true;
  };
  // The keys before any header can only come first.
  for (const Section& s : sections_)
    if (s.name.empty()) one(s);
  for (const Section& s : sections_)
    if (!s.name.empty()) one(s);
  if (!trailing_.empty()) {
    if (gap) out += '\n';
    comments(trailing_);
  }
  return out;
}

}  // namespace rt
