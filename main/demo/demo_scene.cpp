/*
 * Builds the whole demo as one layer: shading functions are turned into textures pixel by pixel,
 * and the textures go into sprites, progress bars, particles and clipping nodes. Everything is
 * made once in init; after that only the repeating actions, the button's listener and the layer's
 * touch listener change the picture. The two listeners reach the fountain and the lens through raw
 * pointers, which stay valid because the node tree owns both. The window size is read from the
 * director during init, so the view and its design size must be set before the scene is created.
 */
#include "demo_scene.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "stage/actions.h"
#include "stage/button.h"
#include "stage/clipping_node.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/file_utils.h"
#include "stage/label.h"
#include "stage/layer.h"
#include "stage/particle_system.h"
#include "stage/progress_timer.h"
#include "stage/sprite.h"

namespace demo {

using namespace stage;

namespace {

// Pictures made in code: a gradient, a soft disc, a striped card and a hole.
RefPtr<Texture2D> picture(int w, int h, const std::function<Color4B(float, float)>& shade) {
  // The shade function gets the pixel's centre as fractions of the picture, so it never sees
  // exactly 0 or 1: a width of 4 gives u = 0.125, 0.375, 0.625 and 0.875. The cast to size_t comes
  // first so that the products are not computed in int.
  Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Color4B c = shade((x + 0.5f) / w, (y + 0.5f) / h);
      uint8_t* p = &image.pixels[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  }
  return Texture2D::createWithImage(std::move(image), false);
}

// Clamps before the cast, because a float outside the byte's range has no defined conversion. The
// added half rounds to the nearest step: 0.5 gives 128, 1.2 gives 255 and -3 gives 0.
uint8_t level(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

RefPtr<Texture2D> disc(Color3B colour) {
  return picture(64, 64, [colour](float u, float v) {
    // The distance is 0 in the centre, 1 at the middle of a side and about 1.41 in a corner. The
    // factor 3 below keeps the disc opaque up to d = 2/3 and fades it to nothing at d = 1; the
    // corners come out negative and are clamped to 0.
    const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
    return Color4B(colour, level((1 - d) * 3));
  });
}

class DemoLayer : public Layer {
 public:
  bool init() override {
    const Size win = Director::getInstance()->getWinSize();
    // Sky.
    auto sky = Sprite::createWithTexture(picture(4, 64, [](float, float v) {
      return Color4B(level(0.35f + 0.4f * v), level(0.6f + 0.3f * v), 255, 255);
    }));
    sky->setPosition(win.width / 2, win.height / 2);
    // Stretches the small gradient over the window: at 1024 x 768 the factors are 256 and 12.
    sky->setScale(win.width / 4, win.height / 64);
    addChild(sky);

    // A row of spinning discs.
    const Color3B colours[] = {{255, 90, 90}, {90, 210, 90}, {90, 130, 255}, {250, 210, 50}};
    for (int i = 0; i < 8; ++i) {
      auto d = Sprite::createWithTexture(disc(colours[i % 4]));
      d->setPosition(120 + i * 112, 640);
      d->setScale(1.2f);
      // Grows and shrinks in a cycle of 1.2 s. The first growth starts from the scale 1.2 set
      // above, the later ones from 1.0.
      d->runAction(RepeatForever::create(
          Sequence::create(ScaleTo::create(0.6f, 1.5f), ScaleTo::create(0.6f, 1.0f))));
      addChild(d);
    }

    // Title.
    FileUtils::getInstance().addSearchPath("/usr/share/fonts/truetype/dejavu");
    // The font is named without its folder, so the search path has to be added before this label
    // and the button's caption are made.
    auto title = Label::createWithTTF("stage: the Busy Day engine", "DejaVuSans-Bold.ttf", 44);
    title->setPosition(win.width / 2, 540);
    title->setTextColor({255, 255, 255, 255});
    addChild(title);

    // Progress: a bar filling from the left and a radial sweep, for ever.
    auto bar = ProgressTimer::create(Sprite::createWithTexture(picture(400, 30, [](float u, float) {
      return Color4B(level(1 - u), level(0.4f + 0.6f * u), 80, 255);
    })));
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint({0, 0});
    // Only the width follows the percentage, while the height stays full: at 50 percent, 200 of
    // the 400 pixels show.
    bar->setBarChangeRate({1, 0});
    bar->setPosition(300, 420);
    bar->runAction(RepeatForever::create(Sequence::create(ProgressFromTo::create(3, 0, 100), DelayTime::create(0.5f))));
    addChild(bar);
    auto clock = ProgressTimer::create(Sprite::createWithTexture(disc({255, 255, 255})));
    clock->setPosition(620, 420);
    clock->setScale(1.5f);
    clock->runAction(RepeatForever::create(ProgressFromTo::create(2, 0, 100)));
    addChild(clock);

    // A fountain.
    ParticleSystemConfig fountain;
    fountain.valid = true;
    fountain.maxParticles = 300;
    fountain.life = 1.6f;
    fountain.lifeVariance = 0.3f;
    fountain.angle = 90;
    fountain.angleVariance = 12;
    fountain.speed = 330;
    fountain.speedVariance = 40;
    // Against a speed of 330 this pull stops the climb after about 0.87 s, some 143 points up. At
    // the end of an average life of 1.6 s a particle is back to about 42 points above the source.
    fountain.gravity = {0, -380};
    fountain.startSize = 22;
    fountain.startSizeVariance = 6;
    fountain.endSize = 6;
    fountain.startColor = {0.4f, 0.8f, 1, 1};
    fountain.endColor = {1, 1, 1, 0};
    // Colours are added to what is already drawn, so overlapping particles brighten each other.
    fountain.blend = BlendFunc{GL_ONE, GL_ONE};
    auto system = ParticleSystem::createWithConfig(fountain);
    system->setTexture(disc({255, 255, 255}));
    system->setPosition(860, 120);
    addChild(system);
    particles_ = system.get();

    // The lens: a striped card you see through a moving hole, clipped to its frame.
    auto card = Sprite::createWithTexture(picture(360, 220, [](float u, float v) {
      // The sum u + v runs from 0 to 2, which makes 24 diagonal bands: 0.04 falls in band 0
      // (cream), 0.1 in band 1 (orange).
      const bool stripe = static_cast<int>((u + v) * 12) % 2 == 0;
      return stripe ? Color4B(255, 240, 200, 255) : Color4B(240, 120, 60, 255);
    }));
    card->setPosition(260, 200);
    addChild(card);
    auto cover = Sprite::createWithTexture(picture(360, 220, [](float, float v) {
      return Color4B(level(0.2f + 0.2f * v), level(0.25f + 0.2f * v), level(0.35f + 0.2f * v), 255);
    }));
    cover->setPosition(260, 200);
    // The cover serves twice: here as the stencil that limits drawing to the card's frame, and
    // below as the content that the lens cuts a hole into.
    auto outer = ClippingNode::create(cover);
    auto lens = ClippingNode::create();
    lens->setInverted(true);
    // The hole's picture is a full square whose corners have alpha 0. The threshold leaves those
    // pixels out of the stencil, so the hole is a circle of radius 54 and not a 120 x 120 square.
    lens->setAlphaThreshold(0.05f);
    lens->addChild(cover);
    auto stencil = Node::create();
    lensStencil_ = stencil.get();
    auto hole = Sprite::createWithTexture(picture(120, 120, [](float u, float v) {
      return Color4B(255, 255, 255, std::hypot(u - 0.5f, v - 0.5f) < 0.45f ? 255 : 0);
    }));
    lensStencil_->addChild(hole);
    lensStencil_->setPosition(220, 230);
    lens->setStencil(stencil);
    outer->addChild(lens);
    addChild(outer);

    // The button: starts and stops the fountain; it zooms while pressed.
    auto button = Button::createWithTextures(picture(180, 70, [](float u, float v) {
      // The distance to the nearest side as a fraction of the picture, so the border is about 11
      // pixels wide left and right but only about 4 at the top and bottom.
      const float edge = std::min({u, 1 - u, v, 1 - v});
      return edge < 0.06f ? Color4B(40, 40, 90, 255) : Color4B(255, 200, 60, 255);
    }));
    button->setPosition(620, 200);
    button->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
      if (type != Widget::TouchEventType::ENDED) return;
      if (particles_->isActive()) particles_->stopSystem();
      else particles_->resetSystem();
    });
    addChild(button);
    auto caption = Label::createWithTTF("fountain", "DejaVuSans-Bold.ttf", 28);
    caption->setTextColor({40, 40, 90, 255});
    caption->setPosition(90, 35);
    button->addChild(caption);

    auto touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch* t, Event*) { return onTouch(t->getLocation(), true); };
    touches->onTouchMoved = [this](Touch* t, Event*) { onTouch(t->getLocation(), false); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
  }

 private:
  // Anywhere but the button, the finger moves the lens.
  bool onTouch(Vec2 at, bool) {
    // The touch's location is used directly as the stencil's position, which fits only while the
    // layer and both clipping nodes stay unmoved and unscaled. Returning true claims the touch, so
    // its later moves arrive here too.
    lensStencil_->setPosition(at);
    return true;
  }

  ParticleSystem* particles_ = nullptr;
  Node* lensStencil_ = nullptr;
};

}  // namespace

RefPtr<Scene> createDemoScene() {
  auto scene = Scene::create();
  scene->addChild(Layer::createAndInit<DemoLayer>());
  return scene;
}

}  // namespace demo
