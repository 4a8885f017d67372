// The peer scenes drawn with SFML 2.5 (desktop GL through GLX): sf::Text for
// the labels, one sf::Sprite a picture for the big sprites (SFML draws each
// with a draw call of its own), and one sf::VertexArray for the small ones
// from the atlas, the way SFML's documentation draws many quads of one
// texture (see peer_scenes.h).
#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>

#include <cstdlib>

#include "peer_scenes.h"

namespace {

// Reading into client memory makes GL finish the frame's drawing first, so the frame's time
// includes the drawing and not just the queuing of commands.
void readOnePixel() {
  uint8_t pixel[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// `rgba` must hold kWidth * kHeight * 4 bytes; GL writes the bottom row first.
void readWindow(uint8_t* rgba) { glReadPixels(0, 0, peers::kWidth, peers::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba); }

// `pixels` must hold width * height * 4 bytes, since update() reads a whole texture's worth
// without knowing the vector's size.
sf::Texture makeTexture(int width, int height, const std::vector<uint8_t>& pixels) {
  sf::Texture texture;
  texture.create(width, height);
  texture.update(pixels.data());
  texture.setSmooth(true);
  return texture;
}

}  // namespace

int main(int argc, char** argv) {
  peers::Args args;
  if (!peers::readArgs(argc, argv, args)) return 2;
  const peers::Scene scene = args.scene;
  const int frames = args.frames;
  sf::RenderWindow window(sf::VideoMode(peers::kWidth, peers::kHeight), "sfml peer", sf::Style::Titlebar);
  // With vertical sync on, display() could wait for the screen and the figures would show its
  // refresh rate.
  window.setVerticalSyncEnabled(false);
  // The pictures are premultiplied, as the stage's are.
  const sf::RenderStates premultiplied(sf::BlendMode(sf::BlendMode::One, sf::BlendMode::OneMinusSrcAlpha));
  // Both reads come before display(), because the back buffer's content is undefined after the
  // swap. The events are drained and dropped only to keep the window's queue from filling.
  auto endFrame = [&] {
    readOnePixel();
    if (peers::gLastFrame) peers::writeShotIfAsked(readWindow);
    window.display();
    sf::Event event;
    while (window.pollEvent(event)) {
    }
  };

  if (scene == peers::Scene::Empty) {
    return peers::measure(frames, [&](int64_t) {
      window.clear(sf::Color::Black);
      endFrame();
    });
  }
  if (scene == peers::Scene::Labels200) {
    // Each sf::Text keeps a pointer to the font, so the font must outlive the labels.
    sf::Font font;
    if (!font.loadFromFile(args.font)) return 1;
    std::vector<sf::Text> labels;
    for (int i = 0; i < peers::kLabels; ++i) {
      sf::Text text(peers::labelText(i, 0), font, peers::kFontPixels);
      const auto [x, y] = peers::labelOrigin(i);
      // sf::Text puts its first baseline one character size below its position, so this lands the
      // baseline on y.
      text.setPosition(x, y - peers::kFontPixels);
      labels.push_back(std::move(text));
    }
    return peers::measure(frames, [&](int64_t n) {
      for (int i = 0; i < peers::kLabels; ++i) labels[i].setString(peers::labelText(i, n));
      window.clear(sf::Color::Black);
      for (const auto& label : labels) window.draw(label);
      endFrame();
    });
  }

  const peers::SpriteLoad load = peers::spriteLoad(scene);
  auto specs = peers::makeSprites(load);
  const float h = load.size / 2.0f;
  if (!load.atlas) {
    // Filled completely before any sprite is made: sprites point at their textures, and a growing
    // vector would move them.
    std::vector<sf::Texture> textures;
    for (int p = 0; p < load.pictures; ++p)
      textures.push_back(makeTexture(load.size, load.size, peers::makePicture(p, load.size)));
    std::vector<sf::Sprite> sprites;
    for (const auto& s : specs) {
      sf::Sprite sprite(textures[s.picture]);
      // Position and rotation then apply to the sprite's centre.
      sprite.setOrigin(h, h);
      sprites.push_back(sprite);
    }
    return peers::measure(frames, [&](int64_t) {
      peers::step(specs);
      window.clear(sf::Color::Black);
      for (size_t i = 0; i < sprites.size(); ++i) {
        sprites[i].setPosition(specs[i].x, specs[i].y);
        sprites[i].setRotation(specs[i].angle);
        window.draw(sprites[i], premultiplied);
      }
      endFrame();
    });
  }
  int side = 0;
  const auto atlasPixels = peers::makeAtlas(load, side);
  sf::Texture atlas = makeTexture(side, side, atlasPixels);
  sf::RenderStates states = premultiplied;
  // Only a pointer is kept, so `atlas` must stay alive while frames are drawn.
  states.texture = &atlas;
  sf::VertexArray quads(sf::Quads, specs.size() * 4);
  return peers::measure(frames, [&](int64_t) {
    peers::step(specs);
    for (size_t i = 0; i < specs.size(); ++i) {
      const peers::Sprite& s = specs[i];
      // Degrees to radians. At 90, c = 0 and sn = 1, so corner (-h, -h) lands at (h, -h):
      // clockwise with y down, as setRotation turns.
      const float r = s.angle * 3.14159265f / 180, c = std::cos(r), sn = std::sin(r);
      const auto [u, v] = peers::atlasCell(load, s.picture);
      const float corner[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
      for (int k = 0; k < 4; ++k) {
        sf::Vertex& vertex = quads[i * 4 + k];
        vertex.position = {s.x + corner[k][0] * c - corner[k][1] * sn, s.y + corner[k][0] * sn + corner[k][1] * c};
        // Texture coordinates are in pixels: with size 64, h is 32 and the corners give 0 or 64
        // from the cell's origin.
        vertex.texCoords = {u + corner[k][0] + h, v + corner[k][1] + h};
        vertex.color = sf::Color::White;
      }
    }
    window.clear(sf::Color::Black);
    window.draw(quads, states);
    endFrame();
  });
}
