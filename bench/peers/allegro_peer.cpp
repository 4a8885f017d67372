// The peer scenes drawn with Allegro 5.2 (desktop GL through GLX):
// al_draw_text with a TTF font for the labels, al_draw_rotated_bitmap for the
// sprites (sub-bitmaps of one atlas for the small ones), with bitmap drawing
// held so that Allegro batches consecutive quads of one texture, as its
// documentation advises (see peer_scenes.h).
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_opengl.h>
#include <allegro5/allegro_ttf.h>

#include <cstdlib>

#include "peer_scenes.h"

namespace {

void readOnePixel() {
  uint8_t pixel[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

void readWindow(uint8_t* rgba) { glReadPixels(0, 0, peers::kWidth, peers::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba); }

// A bitmap of premultiplied RGBA pixels (rows top down), sampled linearly.
ALLEGRO_BITMAP* makeBitmap(int width, int height, const std::vector<uint8_t>& pixels) {
  al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP | ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
  ALLEGRO_BITMAP* bitmap = al_create_bitmap(width, height);
  if (!bitmap) return nullptr;
  ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
  for (int row = 0; row < height; ++row)
    std::memcpy(static_cast<uint8_t*>(region->data) + row * region->pitch, &pixels[row * width * 4], width * 4);
  al_unlock_bitmap(bitmap);
  return bitmap;
}

}  // namespace

int main(int argc, char** argv) {
  peers::Args args;
  if (!peers::readArgs(argc, argv, args)) return 2;
  const peers::Scene scene = args.scene;
  const int frames = args.frames;
  if (!al_init() || !al_init_font_addon() || !al_init_ttf_addon()) return 1;
  al_set_new_display_flags(ALLEGRO_OPENGL | ALLEGRO_WINDOWED);
  // 2: vsync off.
  al_set_new_display_option(ALLEGRO_VSYNC, 2, ALLEGRO_SUGGEST);
  ALLEGRO_DISPLAY* display = al_create_display(peers::kWidth, peers::kHeight);
  if (!display) return 1;
  // Allegro's default blender, (one, one minus source alpha), is for
  // premultiplied pictures, as the stage's are.
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
  const ALLEGRO_COLOR black = al_map_rgb(0, 0, 0), white = al_map_rgb(255, 255, 255);
  auto endFrame = [&] {
    readOnePixel();
    if (peers::gLastFrame) peers::writeShotIfAsked(readWindow);
    al_flip_display();
  };

  if (scene == peers::Scene::Empty) {
    return peers::measure(frames, [&](int64_t) {
      al_clear_to_color(black);
      endFrame();
    });
  }
  if (scene == peers::Scene::Labels200) {
    ALLEGRO_FONT* font = al_load_ttf_font(args.font, peers::kFontPixels, 0);
    if (!font) return 1;
    const int ascent = al_get_font_ascent(font);
    return peers::measure(frames, [&](int64_t n) {
      al_clear_to_color(black);
      al_hold_bitmap_drawing(true);
      for (int i = 0; i < peers::kLabels; ++i) {
        const auto [x, y] = peers::labelOrigin(i);
        al_draw_text(font, white, x, y - ascent, 0, peers::labelText(i, n).c_str());
      }
      al_hold_bitmap_drawing(false);
      endFrame();
    });
  }

  const peers::SpriteLoad load = peers::spriteLoad(scene);
  auto specs = peers::makeSprites(load);
  std::vector<ALLEGRO_BITMAP*> pictures;
  if (load.atlas) {
    int side = 0;
    const auto atlasPixels = peers::makeAtlas(load, side);
    ALLEGRO_BITMAP* atlas = makeBitmap(side, side, atlasPixels);
    if (!atlas) return 1;
    for (int p = 0; p < load.pictures; ++p) {
      const auto [x, y] = peers::atlasCell(load, p);
      pictures.push_back(al_create_sub_bitmap(atlas, x, y, load.size, load.size));
    }
  } else {
    for (int p = 0; p < load.pictures; ++p) {
      pictures.push_back(makeBitmap(load.size, load.size, peers::makePicture(p, load.size)));
      if (!pictures.back()) return 1;
    }
  }
  const float h = load.size / 2.0f;
  return peers::measure(frames, [&](int64_t) {
    peers::step(specs);
    al_clear_to_color(black);
    al_hold_bitmap_drawing(true);
    for (const auto& s : specs)
      al_draw_rotated_bitmap(pictures[s.picture], h, h, s.x, s.y, s.angle * 3.14159265f / 180, 0);
    al_hold_bitmap_drawing(false);
    endFrame();
  });
}
