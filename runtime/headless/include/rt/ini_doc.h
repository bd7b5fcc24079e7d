// An ini text in memory: named sections of `key = value` lines, each section and key in
// the order it was first read or written, with the comment lines that stood before it.
//
// Reading is lenient and never gives up: a line feed, a carriage return or a NUL byte ends a
// line; blanks and tabs around names and values are dropped; a line whose first character
// is ';' or '#' is a comment; keys before the first section header belong to the section
// with no name; a key met twice keeps its last value; a section met twice is one section.
// A line that is none of these (an unclosed "[main", a word without '=') is skipped and
// counted, so the caller can tell a damaged file and keep the original.
//
// Rendering gives one form: "[name]" headers, "key = value" lines, two blank lines between
// sections, the section with no name first and without a header, comments before what
// they stood before. What parse() reads from render() renders the same again.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class IniDoc {
 public:
  struct Entry {
    std::string key, value;
    std::vector<std::string> comments;
  };
  struct Section {
    std::string name;
    std::vector<std::string> comments;
    std::vector<Entry> entries;
  };
  struct ReadReport {
    int skipped_lines = 0;  // lines that were no header, key, comment or blank
    int nul_bytes = 0;
    bool damaged() const { return skipped_lines > 0 || nul_bytes > 0; }
  };

  // Reads `text` in place of what the document held.
  ReadReport parse(std::string_view text);
  std::string render() const;

  // The value of a key, or null.
  const std::string* find(std::string_view section, std::string_view key) const;
  // Sets a key, adding it (and its section) at the end when new. A value keeps no line
  // breaks or NUL bytes (they become blanks) and no blanks around it. False, and nothing
  // set, for a name that would not read back: an empty key, a key with '=' or starting
  // with '[', ';' or '#', a section name with ']', a name with a line break or a NUL.
  bool set(std::string_view section, std::string_view key, std::string_view value);

  const std::vector<Section>& sections() const { return sections_; }
  bool empty() const { return sections_.empty() && trailing_.empty(); }
  void clear();

 private:
  std::size_t section(std::string_view name);  // its place, made at the end when missing
  void put(std::size_t at, std::string_view key, std::string_view value, std::vector<std::string>* comments);

  std::vector<Section> sections_;
  std::vector<std::string> trailing_;  // comments after the last header or key
  // Where each section and each key of a section stands, so that big files read in
  // n log n, not n squared.
  std::map<std::string, std::size_t, std::less<>> section_at_;
  std::vector<std::map<std::string, std::size_t, std::less<>>> key_at_;
};

}  // namespace rt
