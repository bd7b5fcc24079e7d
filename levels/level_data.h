// The level data files, compiled in: kTexts[n] is the text of levels/data/levN.txt, or null
// when level n has no data yet; kWorlds is the worlds' table. The table is generated at build time (levels/embed.cmake).
#pragma once

namespace game::level_data {
extern const char* const kTexts[51];
extern const char* const kWorlds;  // levels/data/worlds.txt
}  // namespace game::level_data
