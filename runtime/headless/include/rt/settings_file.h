// "settings.ini" in the data folder: the hosts, links and identifiers the game uses. The
// game only reads it. Shared by every backend.
#pragma once
#include <iosfwd>
#include <string>
#include <string_view>

#include "rt/services.h"

namespace rt {

// The settings of a file's text (section "settings"); every problem gives the defaults
// for what it concerns and one line on `err` naming `shown`, the file.
Settings parse_settings(std::string_view text, const std::string& shown, std::ostream& err);
// Reads "settings.ini" in `data_dir` (a regular file of at most kMaxFileBytes); a missing
// or unreadable file gives the defaults and one line on `err`.
Settings load_settings(const std::string& data_dir, std::ostream& err);

}  // namespace rt
