// Date-times are single reals: days since 1899-12-30 00:00 local wall-clock time, the
// fraction being the time of day. Adding one day keeps the wall-clock time.
#pragma once
#include <string>

namespace rt {

using DateTime = double;

struct CivilTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

DateTime make_datetime(int year, int month, int day, int hour, int minute, int second);
CivilTime to_civil(DateTime t);  // rounded to the nearest second
DateTime date_inc_day(DateTime t, double days);
DateTime date_inc_hour(DateTime t, double hours);
bool date_same_day(DateTime a, DateTime b);
// Seconds between two date-times, positive whichever is later.
double date_second_span(DateTime a, DateTime b);
// Today's date at the given wall-clock time.
DateTime date_today_at(DateTime now, int hour, int minute, int second);
// "YYYY-MM-DDTHH:MM:SS"
std::string datetime_iso(DateTime t);

}  // namespace rt
