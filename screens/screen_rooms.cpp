/*
 * Builds the definitions of the eight screen rooms, picked by name. Size, view and clear colour
 * are written first, then the branch for the name appends the placed instances in the order of its
 * calls. Pictures are not looked up here: the start code stored in the room does that when the
 * room starts.
 */
#include "screens/screen_rooms.h"

#include <string>
#include <utility>

#include "screens/map_layout.h"

namespace game {

namespace {

// The room's picture as background layer 0, drawn once at the room's origin. The picture
// is found by its name when the room starts.
void backdrop(rt::RoomDef& room, std::string name) {
  // The name moves into the closure because the code runs at room start, long after this parameter
  // is gone.
  room.start_code = [name = std::move(name)](rt::World& w) {
    rt::BackgroundLayer& l = w.backgrounds[0];
    l.image = w.assets().background_id(name);
    // A name without a picture gives kNone, and the layer is then hidden.
    l.visible = l.image != rt::kNone;
    l.foreground = false;
    l.x = l.y = 0;
    l.hspeed = l.vspeed = 0;
    l.tile_h = l.tile_v = false;
  };
}

void place(rt::RoomDef& room, const char* kind, double x, double y) {
  room.instances.push_back({kind, x, y});
}

}  // namespace

void fill_screen_room(rt::RoomDef& room) {
  const std::string& n = room.name;
  if (n != "menu" && n != "menu2" && n != "credits" && n != "map" && n != "victory" &&
      n != "lose" && n != "newcard" && n != "winner") {
    return;
  }
  room.width = 1280;
  room.height = 720;
  room.view = rt::View{0, 0, 1280, 720};
  // Emptied first, so filling a room twice does not double its instances.
  room.instances.clear();
  room.clear = {38, 24, 64};
  if (n == "menu") {
    backdrop(room, "menu_bg");
    place(room, "name1", 640, -200);
  } else if (n == "menu2") {
    backdrop(room, "menu2_bg");
    place(room, "men1", 640, 262);
    place(room, "men2", 640, 392);
    place(room, "men4", 640, 507);
    place(room, "men3", 640, 622);
    place(room, "but_menu2", 172, 607);
    place(room, "share", 1100, 615);
  } else if (n == "credits") {
    backdrop(room, "credits_bg");
    place(room, "credits_ob", 640, 330);
    place(room, "but_credits", 172, 607);
  } else if (n == "map") {
    // Only the room's size changes; the view keeps its 1280 x 720, the window that scrolls over
    // the map.
    room.width = map_layout::kRoomW;
    room.height = map_layout::kRoomH;
    backdrop(room, "map_bg");
    // Placed before the buttons, so the object that numbers them is created first.
    place(room, "counting", 0, 0);
    // Levels count from 1, and placing them in rising order makes creation order the level order.
    for (int level = 1; level <= map_layout::kLevels; ++level) {
      const map_layout::Point p = map_layout::button(level);
      place(room, "bt_lev1", p.x, p.y);
    }
    place(room, "back_map", 172, 607);
    place(room, "play_map", 1050, 607);
  } else if (n == "victory") {
    place(room, "stat", 640, 420);
    place(room, "but2", 640, 628);
  } else if (n == "lose") {
    backdrop(room, "lose_bg");
    place(room, "but4", 800, 612);
    place(room, "but3", 470, 612);
  } else if (n == "newcard") {
    backdrop(room, "newcard_bg");
    place(room, "card", 640, 330);
    place(room, "getcard", 640, 638);
  } else if (n == "winner") {
    backdrop(room, "winner_bg");
    place(room, "winner_ob", 640, 330);
    place(room, "but_winner", 640, 652);
  }
}

}  // namespace game
