// Numbers of the object list. The level data and the contact rules name kinds by these;
// everything else names kinds by their names.
#pragma once

namespace game::obj {

inline constexpr int hero1 = 0;
inline constexpr int die_ob = 1;
inline constexpr int minusing2 = 2;
inline constexpr int hero_bul = 3;
inline constexpr int candy1 = 4;
inline constexpr int candy0 = 5;
inline constexpr int wall1 = 6;   // wall1..wall10 are 6..15; even bottom, odd top
inline constexpr int wall2 = 7;
inline constexpr int wall3 = 8;
inline constexpr int wall4 = 9;
inline constexpr int wall5 = 10;
inline constexpr int wall6 = 11;
inline constexpr int wall7 = 12;
inline constexpr int wall8 = 13;
inline constexpr int wall9 = 14;
inline constexpr int wall10 = 15;
inline constexpr int bon1 = 16;   // extra life
inline constexpr int bon2 = 17;   // magnet
inline constexpr int bon3 = 18;   // shield
inline constexpr int bon5 = 19;   // immunity
inline constexpr int bon6 = 20;   // slow-down
inline constexpr int bon7 = 21;   // speed-up
inline constexpr int bon9 = 22;   // double candies
inline constexpr int bon10 = 23;  // triple candies
inline constexpr int bon11 = 24;  // gun
inline constexpr int tolk = 25;
inline constexpr int general = 26;
inline constexpr int main = 27;
inline constexpr int plusing = 28;
inline constexpr int minusing = 29;
inline constexpr int logo_ob = 30;
inline constexpr int lev000 = 31;
inline constexpr int lev1 = 32;   // lev1..lev50 are 32..81: lev(n) = lev1 + n - 1
inline constexpr int boss1 = 82;  // boss1..boss5 are 82..86
inline constexpr int vrag1 = 90;  // vrag1..vrag7 are 90..96
inline constexpr int vrag2 = 91;
inline constexpr int vrag3 = 92;
inline constexpr int vrag4 = 93;
inline constexpr int vrag5 = 94;
inline constexpr int vrag6 = 95;
inline constexpr int vrag7 = 96;
inline constexpr int bossb = 97;
inline constexpr int bul1 = 98;
inline constexpr int bul2 = 99;
inline constexpr int bul3 = 100;  // freeze shot of vrag4
inline constexpr int bul6 = 101;  // poison shot of vrag6
inline constexpr int bul7 = 102;
inline constexpr int bul8 = 103;
inline constexpr int bul9 = 104;
inline constexpr int vrag2b = 105;
inline constexpr int vrag3b = 106;
inline constexpr int vrag4b = 107;
inline constexpr int buls = 108;  // the enemy-shot family; no instances of its own
inline constexpr int boom = 109;
inline constexpr int first_screen_kind = 110;  // the screens' and pause menu's kinds follow

// Numbers that stand for a family in contact rules.
inline constexpr int wall_family = 6;
inline constexpr int enemy_family = 90;
inline constexpr int enemy_shot_family = 108;

constexpr int lev(int n) { return lev1 + n - 1; }
constexpr int boss(int n) { return boss1 + n - 1; }

}  // namespace game::obj

// Bonus codes: what a pickup gives and what an active-bonus icon `bon` shows.
namespace game::bonus_code {
inline constexpr double life = 1;
inline constexpr double magnet = 2;
inline constexpr double shield = 3;
inline constexpr double freeze = 4;    // an ailment
inline constexpr double immunity = 5;
inline constexpr double slow_down = 6;
inline constexpr double speed_up = 7;
inline constexpr double poison = 8;    // an ailment
inline constexpr double double_candies = 9;
inline constexpr double triple_candies = 10;
inline constexpr double gun = 11;
}  // namespace game::bonus_code

namespace game {

// Room numbers: logo 0, then the screens, then level n at n + 9.
namespace room {
inline constexpr int logo = 0;
inline constexpr int menu = 1;
inline constexpr int menu2 = 2;
inline constexpr int map = 3;
inline constexpr int upgrade = 4;
inline constexpr int credits = 5;
inline constexpr int victory = 6;
inline constexpr int lose = 7;
inline constexpr int winner = 8;
inline constexpr int newcard = 9;
constexpr int level(int n) { return n + 9; }
}  // namespace room

// Where each level room places its controller and its hero.
inline constexpr double kMainX = 0, kMainY = 0;
inline constexpr double kHeroX = 250, kHeroY = 360;

}  // namespace game
