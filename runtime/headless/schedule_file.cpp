// The notification schedule's file form.
#include "rt/schedule_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "rt/num.h"

namespace rt {

namespace {

// 1900-01-01 and 10000-01-01 as date-times.
constexpr double kFirstDate = 2;
// Excluded itself, so 2958465.5, noon on the last day of 9999, is still accepted.
constexpr double kEndDate = 2958466;

// A whole number lo .. hi, or nothing.
std::optional<int> whole_in(const std::string* text, int lo, int hi) {
  if (text == nullptr) return std::nullopt;
  const std::optional<double> v = text_to_num(*text);
  // The range is tested on the double, before the cast, where a value too large for an int would
  // be undefined. A fraction such as 7.5 is refused, not rounded.
  if (!v || *v != std::floor(*v) || *v < lo || *v > hi) return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<double> date_of(const std::string* text) {
  if (text == nullptr || text->empty()) return std::nullopt;
  double v = 0;
  const char* end = text->data() + text->size();
  const auto res = std::from_chars(text->data(), end, v, std::chars_format::general);
  // The whole text has to be used up, so "45000x" is no date.
  if (res.ec != std::errc() || res.ptr != end || !std::isfinite(v) || v < kFirstDate || v >= kEndDate)
    return std::nullopt;
  return v;
}

// A date-time as text that reads back to the same number.
std::string exact(double v) {
  char buf[40];
  // Seventeen significant digits are enough to tell any two doubles apart.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string text_of(const IniDoc& doc, const std::string& section, const char* key) {
  const std::string* v = doc.find(section, key);
  return v ? *v : std::string();
}

}  // namespace

Schedule read_schedule(const IniDoc& doc, int* dropped) {
  Schedule s;
  int left_out = 0;
  // The entries by their section's number, whatever "count" says.
  std::vector<std::pair<unsigned long long, const IniDoc::Section*>> numbered;
  for (const IniDoc::Section& sec : doc.sections()) {
    // Sections whose names are no whole number, such as "schedule", are passed over and not
    // counted as dropped.
    if (const auto n = whole_from_text(sec.name, ~0ull)) numbered.emplace_back(*n, &sec);
  }
  // Sorted as numbers, since as text "10" would come before "2".
  std::sort(numbered.begin(), numbered.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::set<int> ids;
  for (const auto& [n, sec] : numbered) {
    const std::optional<int> id = whole_in(doc.find(sec->name, "id"), 1, kMaxNotificationId);
    const std::optional<double> when = date_of(doc.find(sec->name, "when"));
    // The id is claimed last, after the other tests have passed, so a dropped entry neither blocks
    // its id for a later one nor raises next_id. Of two entries with one id, the lower section
    // number wins.
    if (!id || !when || s.list.size() >= kMaxScheduled || !ids.insert(*id).second) {
      ++left_out;
      continue;
    }
    s.list.push_back(ScheduledNotification{*id, *when, text_of(doc, sec->name, "title"),
                                           text_of(doc, sec->name, "text"), text_of(doc, sec->name, "data")});
  }
  // Stable, so notifications due at the same moment keep the order of their sections.
  std::stable_sort(s.list.begin(), s.list.end(),
                   [](const ScheduledNotification& a, const ScheduledNotification& b) { return a.when < b.when; });
  s.next_id = whole_in(doc.find("schedule", "next_id"), 1, kMaxNotificationId + 1).value_or(1);
  // Ids 3 and 8 with a stored next_id of 5 give 9. The highest id allowed is one below the largest
  // int, so adding 1 cannot overflow.
  if (!ids.empty()) s.next_id = std::max(s.next_id, *ids.rbegin() + 1);
  if (dropped != nullptr) *dropped = left_out;
  return s;
}

// Sections are numbered by position in the list, not by id, so the list should already be in
// firing order.
IniDoc schedule_document(const Schedule& s) {
  IniDoc doc;
  doc.set("schedule", "count", num_to_text(static_cast<double>(s.list.size())));
  doc.set("schedule", "next_id", num_to_text(s.next_id));
  for (std::size_t i = 0; i < s.list.size(); ++i) {
    const ScheduledNotification& n = s.list[i];
    const std::string sec = std::to_string(i);
    doc.set(sec, "id", num_to_text(n.id));
    doc.set(sec, "when", exact(n.when));
    doc.set(sec, "title", n.title);
    doc.set(sec, "text", n.text);
    doc.set(sec, "data", n.data);
  }
  return doc;
}

// With three entries and no ids left, they become 1, 2 and 3, the call returns 4 and next_id is 5.
// Ids handed out earlier may then belong to other entries, so the schedule has to be used as it
// stands after the call.
int take_notification_id(Schedule& s) {
  if (s.next_id > kMaxNotificationId || s.next_id < 1) {
    int id = 1;
    for (ScheduledNotification& n : s.list) n.id = id++;
    s.next_id = id;
  }
  return s.next_id++;
}

}  // namespace rt
