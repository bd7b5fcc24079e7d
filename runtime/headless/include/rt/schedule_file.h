// The schedule of local notifications as the desktop keeps it in "notifications.ini":
// [schedule] with count and next_id, then one section a notification, "0", "1", ... in the
// order they fire, with id, when (a date-time that reads back exactly), title, text and
// data. Shared by every backend.
#pragma once
#include <cstddef>
#include <limits>
#include <vector>

#include "rt/ini_doc.h"
#include "rt/services.h"

namespace rt {

// Ids run from 1 to kMaxNotificationId; next_id may stand one above, meaning that the next
// notification renumbers the schedule first.
inline constexpr int kMaxNotificationId = std::numeric_limits<int>::max() - 1;
// No game keeps more than a handful; a file holding more is damaged or not ours.
inline constexpr std::size_t kMaxScheduled = 10000;

struct Schedule {
  std::vector<ScheduledNotification> list;  // first to fire first
  int next_id = 1;
};

// Reads a schedule. Every number is checked: an entry whose id is not a whole number in
// range, whose id is taken already, or whose date-time is no date between the years 1900
// and 9999 is dropped, as are the entries past kMaxScheduled; next_id lies above every id
// and never above kMaxNotificationId + 1. `dropped` (when given) counts the entries left out.
Schedule read_schedule(const IniDoc& doc, int* dropped = nullptr);
IniDoc schedule_document(const Schedule& s);
// The id for a new notification, renumbering the schedule 1, 2, ... first when the ids
// have run out.
int take_notification_id(Schedule& s);

}  // namespace rt
