// The peer scenes drawn by the stage engine: nodes, labels and sprites through
// its renderer, in an SDL window with a GLES2 context (see peer_scenes.h).
#include <SDL.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <string>

#include "peer_scenes.h"
#include "stage/file_utils.h"
#include "stage/label.h"
#include "stage/log.h"
#include "stage/node.h"
#include "stage/platform/sdl_window.h"
#include "stage/renderer.h"
#include "stage/sprite.h"
#include "stage/texture.h"

using namespace stage;

namespace {

void readOnePixel() {
  uint8_t pixel[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

void readWindow(uint8_t* rgba) { glReadPixels(0, 0, peers::kWidth, peers::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba); }

}  // namespace

int main(int argc, char** argv) {
  peers::Args args;
  if (!peers::readArgs(argc, argv, args)) return 2;
  const peers::Scene scene = args.scene;
  const int frames = args.frames;
  setLogToStderr(true);
  // A window like the peers' and the game's (colour alone), or with
  // PEER_WINDOW=stencil one with depth and stencil too (as the game's was).
  const char* window = std::getenv("PEER_WINDOW");
  const auto buffers = window && std::string(window) == "stencil" ? SdlView::Buffers::DepthStencil
                                                               : SdlView::Buffers::ColourOnly;
  auto view = SdlView::create("stage peer", Size(peers::kWidth, peers::kHeight), false, buffers);
  if (!view) return 1;
  view->setDesignResolutionSize(peers::kWidth, peers::kHeight, ResolutionPolicy::ExactFit);
  auto renderer = Renderer::create(view.get());
  if (!renderer) return 1;
  // The peers draw as fast as they can: no waiting for a vertical blank.
  SDL_GL_SetSwapInterval(0);
  auto root = Node::create();
  auto endFrame = [&] {
    renderer->beginFrame();
    root->visit(renderer.get(), AffineTransform::IDENTITY, 0);
    renderer->endFrame();
    readOnePixel();
    if (peers::gLastFrame) peers::writeShotIfAsked(readWindow);
    view->swapBuffers();
  };

  if (scene == peers::Scene::Empty) {
    // Drawn whole each frame, as the others draw theirs.
    renderer->setDamageRedraw(false);
    return peers::measure(frames, [&](int64_t) {
      renderer->invalidateFrame();
      endFrame();
    });
  }
  if (scene == peers::Scene::Labels200) {
    // The font by its own folder and name, as the game finds its fonts.
    const std::string path = args.font;
    const size_t slash = path.rfind('/');
    FileUtils::getInstance().setSearchPaths({slash == std::string::npos ? "." : path.substr(0, slash)});
    const std::string font = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<Label*> labels;
    for (int i = 0; i < peers::kLabels; ++i) {
      auto label = Label::createWithTTF(peers::labelText(i, 0), font, peers::kFontPixels);
      if (!label->hasFont()) return 1;
      // Left end on the origin, the box's bottom at the baseline less the descent (y up).
      label->setAnchorPoint({0, 0});
      const auto [x, y] = peers::labelOrigin(i);
      label->setPosition(x, peers::kHeight - y - 6);
      root->addChild(label);
      labels.push_back(label.get());
    }
    return peers::measure(frames, [&](int64_t n) {
      for (int i = 0; i < peers::kLabels; ++i) labels[i]->setString(peers::labelText(i, n));
      endFrame();
    });
  }

  const peers::SpriteLoad load = peers::spriteLoad(scene);
  auto specs = peers::makeSprites(load);
  std::vector<RefPtr<Texture2D>> textures;
  if (load.atlas) {
    int side = 0;
    auto atlas = peers::makeAtlas(load, side);
    textures.push_back(Texture2D::createWithImage(Image{side, side, std::move(atlas)}, true));
  } else {
    for (int p = 0; p < load.pictures; ++p)
      textures.push_back(Texture2D::createWithImage(Image{load.size, load.size, peers::makePicture(p, load.size)}, true));
  }
  std::vector<Sprite*> sprites;
  for (const auto& s : specs) {
    RefPtr<Sprite> sprite;
    if (load.atlas) {
      const auto [cx, cy] = peers::atlasCell(load, s.picture);
      sprite = Sprite::createWithTexture(textures[0], Rect(float(cx), float(cy), float(load.size), float(load.size)));
    } else {
      sprite = Sprite::createWithTexture(textures[s.picture]);
    }
    root->addChild(sprite);
    sprites.push_back(sprite.get());
  }
  return peers::measure(frames, [&](int64_t) {
    peers::step(specs);
    for (size_t i = 0; i < sprites.size(); ++i) {
      sprites[i]->setPosition(specs[i].x, peers::kHeight - specs[i].y);
      sprites[i]->setRotation(specs[i].angle);
    }
    endFrame();
  });
}
