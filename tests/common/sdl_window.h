// Window tests: a hidden 1280 x 720 window and a renderer with render targets.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include "rt/sdl_leaks.h"

namespace test_sdl {

class HiddenWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::keep_system_libraries_loaded();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("test", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    ASSERT_NE(sdl_, nullptr) << SDL_GetError();
  }
  // Renderers made on sdl_ go first.
  void TearDown() override {
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
};

}  // namespace test_sdl
