// The hero's contact rules: candies and the ult gauge, the big candy, walls, the pickups,
// enemies, enemy shots and the freeze and poison shots, with the hit immunity and sounds.
#include "core/contact.h"

#include <vector>

#include "core/bonus.h"
#include "core/general.h"
#include "core/globals.h"
#include "core/objects.h"
#include "core/play.h"
#include "levels/level.h"

namespace game {

namespace {

constexpr double kHitImmunity = 120;
constexpr double kIconX = 74, kIconY = 204;
constexpr double kPlusX = 280, kPlusY = 100;
constexpr double kFreezeTime = 200;
constexpr double kPoisonTime = 800;

void set_play_pitch(rt::World& w, double pitch) {
  if (General* g = find_general(w)) w.audio().set_pitch(g->music_playing, pitch);
}

// The three conditions the rules test.
struct Guard {
  bool immune = false;    // hit immunity or the immunity power-up
  bool shielded = false;  // a shield icon exists
  bool super = false;     // the super state runs
};

Guard guard(rt::World& w, const Hero& h, const Main* m) {
  Guard g;
  g.immune = rt::eq(h.mig, 1);
  g.shielded = bon_scr(w, bonus_code::shield);
  g.super = m && rt::eq(m->stopult, 1);
  return g;
}

// A wall, an enemy or an enemy shot: a life lost and 120 frames of immunity.
void plain_hit(rt::World& w, Hero& h, Main* m) {
  play_sound(w, "udar_so");
  h.mig = 1;
  h.alarm[1] = kHitImmunity;
  Globals& gl = globals();
  if (rt::gt(gl.life, 0)) {
    if (m) {
      m->lost_xscale = m->lost_yscale = 1;
      m->lostlife = gl.life;
    }
    gl.life -= 1;
  }
}

// A new icon at the start of the row; its own rule finds it a free slot.
Tolk* new_icon(rt::World& w) { return dynamic_cast<Tolk*>(w.create("tolk", kIconX, kIconY)); }

// The running icon of a code (the last one met when there are several), or a new one.
Tolk* icon_for(rt::World& w, double code) {
  Tolk* found = nullptr;
  for (rt::Instance* i : w.all("tolk")) {
    if (auto* t = dynamic_cast<Tolk*>(i); t && rt::eq(t->bon, code)) found = t;
  }
  return found ? found : new_icon(w);
}

void start_icon(Tolk* t, double code, double time) {
  if (!t) return;
  t->bon = code;
  t->time = t->maxtime = time;
  t->scale = 2;
}

void remove_icons(rt::World& w, double code) {
  w.with("tolk", [code](rt::Instance& i) {
    if (auto* t = dynamic_cast<TolkBase*>(&i); t && rt::eq(t->bon, code)) t->destroy();
  });
}

// ---- the rules ----

void catch_candy(rt::World& w, Hero& h, Main* m, Candy& c) {
  const bool super = m && rt::eq(m->stopult, 1);
  const double monet = c.monet;
  const double gain = c.ult;
  const double value = monet * candy_factor(w, c.sprite);
  c.destroy();

  globals().candys += value;
  if (m) m->collect += value;
  if (auto* t = dynamic_cast<FloatText*>(w.create("plusing", kPlusX, kPlusY))) t->monet = value;
  double fill = 0;
  if (m) {
    m->scale3 = 1.5;
    if (!super) m->ult += gain;
    m->fasa = 1;
    m->alarm[0] = 1;
    fill = m->maxult != 0 ? m->ult / m->maxult : 0;
  }
  // The candy sound rises with the gauge: pitch 1 empty, 2 full.
  h.val1_so = play_sound(w, "candy_so");
  w.audio().set_pitch(h.val1_so, 1 + fill);
}

void catch_big_candy(rt::World& w, Main* m, BigCandy& c) {
  if (!rt::eq(c.start, 0)) return;
  c.start = 1;
  play_sound(w, "bigcandy_so");
  if (m) m->vict = 1;
}

void extra_life(rt::World& w, Main* m, rt::Instance& pickup) {
  pickup.destroy();
  Globals& gl = globals();
  if (rt::lt(gl.life, gl.maxlife)) {
    gl.life += 1;
    if (m) {
      m->pluslife = gl.life;
      m->scale2 = 2;
    }
  }
  play_sound(w, "bonus_so");
}

void take_pickup(rt::World& w, Hero& h, Main* m, int number, Pickup& p) {
  const double code = p.bon;
  const double time = p.time;
  const bool super = m && rt::eq(m->stopult, 1);
  p.destroy();

  start_icon(icon_for(w, code), code, time);

  LevelObject* lev = find_level(w);
  switch (number) {
    case obj::bon5:  // immunity
      h.mig = 1;
      h.alarm[1] = time;
      break;
    case obj::bon6:  // slow-down
    case obj::bon7: {  // speed-up
      const bool slow = number == obj::bon6;
      if (!super) {
        const double d = slow ? -10 : 10;
        if (lev) lev->sp = h.levssp + d;
        if (m) m->sp = h.mainsp + d;
        set_play_pitch(w, slow ? 0.7 : 1.5);
      }
      h.alarm[3] = time;
      remove_icons(w, slow ? bonus_code::speed_up : bonus_code::slow_down);
      break;
    }
    case obj::bon9:  // double candies
      h.alarm[4] = time;
      h.koff1 = 1;
      break;
    case obj::bon10:  // triple candies
      h.alarm[5] = time;
      h.koff2 = 1;
      break;
    case obj::bon11:  // gun
      h.alarm[7] = time;
      h.gun = 1;
      break;
    default:  // magnet and shield: they hold while their icons exist
      break;
  }
  play_sound(w, "bonus_so");
}

void enemy(rt::World& w, Hero& h, Main* m, rt::Instance& e) {
  const Guard g = guard(w, h, m);
  if (g.super) {
    const double ex = e.x, ey = e.y;
    e.destroy();
    if (rt::Instance* b = w.create("boom", ex, ey)) b->xscale = b->yscale = 1;
    return;
  }
  if (!g.immune && !g.shielded) plain_hit(w, h, m);
}

void freeze(rt::World& w, Hero& h, Main* m) {
  const Guard g = guard(w, h, m);
  if (g.immune || !rt::eq(h.moroz, 0) || g.shielded || g.super) return;
  h.moroz = 1;
  start_icon(new_icon(w), bonus_code::freeze, kFreezeTime);
  play_sound(w, "frozing_so");
  h.fr = 0;
}

void poison(rt::World& w, Hero& h, Main* m) {
  const Guard g = guard(w, h, m);
  if (!m || g.immune || !rt::eq(m->yad, 0) || g.shielded || g.super) return;
  m->yad = 1;
  play_sound(w, "yad_so");
  start_icon(new_icon(w), bonus_code::poison, kPoisonTime);
  m->alarm[2] = kPoisonTime;
}

// The rule for an object number (4, 5, 6, 16 ... 24, 90, 100, 101, 108).
void contact(rt::World& w, Hero& h, int number, rt::Instance& other) {
  if (other.is_removed()) return;
  Main* m = find_main(w);
  switch (number) {
    case obj::candy1:
      if (auto* c = dynamic_cast<Candy*>(&other)) catch_candy(w, h, m, *c);
      break;
    case obj::candy0:
      if (auto* c = dynamic_cast<BigCandy*>(&other)) catch_big_candy(w, m, *c);
      break;
    case obj::wall_family: {
      const Guard g = guard(w, h, m);
      if (!g.immune && !g.super) plain_hit(w, h, m);  // the shield does not protect
      break;
    }
    case obj::bon1:
      extra_life(w, m, other);
      break;
    case obj::bon2:
    case obj::bon3:
    case obj::bon5:
    case obj::bon6:
    case obj::bon7:
    case obj::bon9:
    case obj::bon10:
    case obj::bon11:
      if (auto* p = dynamic_cast<Pickup*>(&other)) take_pickup(w, h, m, number, *p);
      break;
    case obj::enemy_family:
      enemy(w, h, m, other);
      break;
    case obj::bul3:
      freeze(w, h, m);
      break;
    case obj::bul6:
      poison(w, h, m);
      break;
    case obj::enemy_shot_family: {
      const Guard g = guard(w, h, m);
      if (!g.immune && !g.shielded && !g.super) plain_hit(w, h, m);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void hero_contact(rt::World& w, Hero& h, int rule, rt::Instance& other) {
  const std::vector<rt::Sel>& rules = h.def().collides;
  if (rule < 0 || static_cast<std::size_t>(rule) >= rules.size()) return;
  contact(w, h, rules[static_cast<std::size_t>(rule)].number, other);
}

}  // namespace game
