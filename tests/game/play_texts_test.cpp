// The floating texts and the pause button's creation and drawing.
#include "play_fixture.h"

namespace {

using play_test::Level;

// One row for each kind of text: the sign put before the amount, the font, and how many pixels the
// outline copies stand off the fill.
struct TextCase {
  const char* kind;
  const char* sign;
  const char* font;
  double outline;
};

class FloatingText : public testing::TestWithParam<TextCase> {};

TEST_P(FloatingText, DriftsFadesAndGoesInItsFiftiethStep) {
  const TextCase& c = GetParam();
  Level l;
  auto* t = dynamic_cast<game::FloatText*>(l.w().create(c.kind, 280, 100));
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->monet, 0);
  EXPECT_DOUBLE_EQ(t->alpha, 1);
  // Set after the creation, which leaves the amount at 0.
  t->monet = 3;
  // The id is kept because t must not be read once the instance is gone; exists(id) can still be
  // asked then.
  const int id = t->id();
  l.step();
  EXPECT_DOUBLE_EQ(t->y, 104);
  EXPECT_NEAR(t->alpha, 0.98, 1e-9);

  // Five copies: the outline at +-d, then the fill at the place, all at the text's opacity.
  std::vector<rt::DrawCmd> texts;
  // Matching the whole string, such as "+3", keeps other texts of the frame out of the count.
  for (const auto& d : l.drawn(rt::CmdType::Text)) {
    if (d.text == std::string(c.sign) + "3") texts.push_back(d);
  }
  ASSERT_EQ(texts.size(), 5u);
  // The order is part of the check: right, left, below, above, and the fill last so that it lies
  // over the outline.
  const double dx[5] = {c.outline, -c.outline, 0, 0, 0};
  const double dy[5] = {0, 0, c.outline, -c.outline, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(texts[i].x, 280 + dx[i]);
    EXPECT_DOUBLE_EQ(texts[i].y, 104 + dy[i]);
    EXPECT_NEAR(texts[i].alpha, 0.98, 1e-9);
    EXPECT_EQ(texts[i].font, l.w().assets().font_id(c.font));
    EXPECT_EQ(texts[i].halign, rt::HAlign::Center);
    EXPECT_EQ(texts[i].color, i < 4 ? game::kOutlineColor : game::kFillColor);
  }
  EXPECT_DOUBLE_EQ(l.w().draw_get_alpha(), 1);  // the next drawing starts opaque

  // These make 49 steps in all, at 4 pixels and 0.02 of opacity each: y is 100 + 196 = 296 and
  // alpha 1 - 0.98 = 0.02. The 50th step takes the last of the opacity and removes the text.
  l.step(48);
  ASSERT_TRUE(l.w().exists(id));
  EXPECT_DOUBLE_EQ(t->y, 296);  // last drawn 196 below its start
  EXPECT_NEAR(t->alpha, 0.02, 1e-9);
  l.step();
  EXPECT_FALSE(l.w().exists(id));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FloatingText,
                         testing::Values(TextCase{"plusing", "+", "font1", 1},
                                         TextCase{"minusing", "-", "newsmall_f", 2},
                                         TextCase{"minusing2", "-", "newsmall_f", 2}),
                         [](const testing::TestParamInfo<TextCase>& i) {
                           // The kind becomes the test's name suffix, so it must be unique and
                           // hold only letters, digits and underscores.
                           return std::string(i.param.kind);
                         });

TEST(FloatingTextShown, WithoutAnAmountItShowsTheSignAndZero) {
  Level l;
  auto* t = dynamic_cast<game::FloatText*>(l.w().create("plusing", 280, 100));
  EXPECT_EQ(t->text(), "+0");
  // In front of the pause picture (minusing2 is made while paused).
  auto* cost = l.w().create("minusing2", 980, 130);
  // The pause button draws that picture, so its depth stands for the picture's; the lower depth is
  // in front.
  EXPECT_LT(cost->depth, l.w().first("bot1")->depth);
}

TEST(PauseButton, StartsUnpausedShownAndDrawsOnlyInTheInterfaceBegin) {
  Level l;
  // Values a fresh button must overwrite: without them the checks below could pass on what the
  // level's own button had already set.
  game::globals().paused = 1;
  game::globals().pause_BG = 5;
  l.w().create("bot1", 81, 77);
  EXPECT_DOUBLE_EQ(game::globals().paused, 0);
  EXPECT_DOUBLE_EQ(game::globals().pause_BG, -1);
  EXPECT_DOUBLE_EQ(game::globals().pause_physics, 0);
  auto* b = dynamic_cast<game::PauseButton*>(l.w().first("bot1"));
  ASSERT_NE(b, nullptr);
  EXPECT_DOUBLE_EQ(b->vis, 1);
  EXPECT_DOUBLE_EQ(b->sp0 + b->sp1 + b->sp2 + b->sp3 + b->sp4 + b->sp5, 0);

  l.step();
  const int sprite = l.w().assets().sprite_id("bot1_s");
  int in_gui = 0, in_room = 0;
  for (const auto& d : l.g.hb().renderer.last_frame()) {
    if (d.cmd.type != rt::CmdType::Sprite || d.cmd.sprite != sprite) continue;
    (d.layer == rt::HeadlessRenderer::Layer::Gui ? in_gui : in_room)++;
    EXPECT_DOUBLE_EQ(d.cmd.x, 81);
    EXPECT_DOUBLE_EQ(d.cmd.y, 77);
    EXPECT_DOUBLE_EQ(d.cmd.frame, 0);
  }
  EXPECT_EQ(in_gui, 2);  // the level's own button and the one made here
  EXPECT_EQ(in_room, 0);

  // Both buttons must be hidden, since either one left shown would still draw the sprite.
  for (rt::Instance* i : l.w().all("bot1")) dynamic_cast<game::PauseButton*>(i)->vis = 0;
  l.step();
  EXPECT_TRUE(l.drawn_sprite("bot1_s").empty());
}

TEST(PauseButton, DrawsThePausePictureOverTheRoomWhileItExists) {
  Level l;
  l.step();
  rt::HeadlessRenderer& r = l.g.hb().renderer;
  const rt::SpriteId pic = r.image_from_surface(rt::kNone, 0, 0, 1280, 720);
  ASSERT_TRUE(r.image_exists(pic));
  // Only the picture's id is handed over; the test does not set paused, so the drawing hangs on
  // the picture alone.
  game::globals().pause_BG = pic;
  l.step();
  auto stretched = l.drawn(rt::CmdType::SpriteStretch);
  ASSERT_EQ(stretched.size(), 1u);
  EXPECT_EQ(stretched[0].sprite, pic);
  EXPECT_DOUBLE_EQ(stretched[0].x2 - stretched[0].x, 1280);
  EXPECT_DOUBLE_EQ(stretched[0].y2 - stretched[0].y, 720);
  // pause_BG still holds the old id afterwards, so the button has to go by whether the image
  // exists, not by the id being set.
  r.image_delete(pic);
  l.step();
  EXPECT_TRUE(l.drawn(rt::CmdType::SpriteStretch).empty());
}

}  // namespace
