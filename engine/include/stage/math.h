// Plain value types of the engine: points, sizes, rectangles, colours and the
// 2D affine transform that nodes use.
//
// Units: positions and sizes are in design points (the bottom-left corner is the
// origin, y grows upwards); angles given to the API are in degrees, clockwise.
// These types own nothing and allocate nothing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace stage {

constexpr float kPi = 3.14159265358979323846f;
// Only scales (180 becomes kPi) and keeps the sign. API angles run clockwise while y grows
// upwards, so the usual counterclockwise rotation formulas need the result negated.
constexpr float degreesToRadians(float degrees) { return degrees * kPi / 180.0f; }
constexpr float radiansToDegrees(float radians) { return radians * 180.0f / kPi; }

struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact float comparison. Use equals() for positions that went through arithmetic.
  constexpr bool operator==(const Vec2&) const = default;

  float length() const { return std::sqrt(x * x + y * y); }
  float distance(Vec2 o) const { return (*this - o).length(); }
  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
  // The tolerance is absolute, inclusive and checked on each axis separately, so it describes a
  // square, not a circle. From 1024 upwards neighbouring floats lie more than 1e-4 apart, so with
  // the default tolerance only identical coordinates pass there.
  bool equals(Vec2 o, float tolerance = 1e-4f) const {
    return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
  }

  // Declared here and defined below the struct, because a constexpr object of Vec2 needs the
  // complete type; inline lets every includer share one definition.
  static const Vec2 ZERO;
  static const Vec2 ANCHOR_MIDDLE;
  static const Vec2 ANCHOR_BOTTOM_LEFT;
};
inline constexpr Vec2 Vec2::ZERO{0, 0};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};

struct Size {
  float width = 0;
  float height = 0;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr Size operator*(float s) const { return {width * s, height * s}; }
  constexpr bool operator==(const Size&) const = default;

  static const Size ZERO;
};
inline constexpr Size Size::ZERO{0, 0};

// Edges are derived from origin and size, and nothing normalises a negative size: its maximum then
// lies below its minimum and containsPoint() is false everywhere.
struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

  constexpr float getMinX() const { return origin.x; }
  constexpr float getMaxX() const { return origin.x + size.width; }
  constexpr float getMidX() const { return origin.x + size.width / 2; }
  constexpr float getMinY() const { return origin.y; }
  constexpr float getMaxY() const { return origin.y + size.height; }
  constexpr float getMidY() const { return origin.y + size.height / 2; }

  // Closed on all four edges, like the hit tests the game was designed with.
  constexpr bool containsPoint(Vec2 p) const {
    // Neighbours share their common edge: (10, 5) is inside both (0, 0, 10, 10) and (10, 0, 10,
    // 10), so a caller wanting one hit must choose.
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  // True when the rectangles overlap or touch.
  constexpr bool intersectsRect(const Rect& r) const {
    // Rejects a pair when one ends strictly before the other begins on either axis. Spans 0..10
    // and 10..20 pass, since 10 < 10 is false.
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
  }
  // An empty rectangle still counts as a point: ZERO joined with (50, 50, 10, 10) gives (0, 0, 60,
  // 60). Start an accumulated box from its first real rectangle.
  constexpr Rect unionWithRect(const Rect& r) const {
    const float x0 = std::min(getMinX(), r.getMinX());
    const float y0 = std::min(getMinY(), r.getMinY());
    const float x1 = std::max(getMaxX(), r.getMaxX());
    const float y1 = std::max(getMaxY(), r.getMaxY());
    return {x0, y0, x1 - x0, y1 - y0};
  }
  constexpr bool operator==(const Rect&) const = default;

  static const Rect ZERO;
};
inline constexpr Rect Rect::ZERO{0, 0, 0, 0};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B&) const = default;
  static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW;
};
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Deliberately not explicit: a Color3B can stand wherever a Color4B is expected, and is opaque
  // unless an alpha is given.
  constexpr Color4B(Color3B c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
  constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color4F() = default;
  constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Maps 0..255 onto 0..1 (51 becomes 0.2) without multiplying the colour by alpha.
  constexpr explicit Color4F(Color4B c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
  constexpr bool operator==(const Color4F&) const = default;
};

// Maps a point p to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
  // The defaults form the identity, which IDENTITY and the fallback of inverse() rely on. (a, b)
  // is where the x axis lands, (c, d) where the y axis does.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Applies only the linear part (for directions and sizes).
  constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // The transform that first applies `first`, then this one.
  constexpr AffineTransform operator*(const AffineTransform& first) const {
    // Order matters, because the first translation passes through this linear part: scale 2 times
    // a move by 3 gives tx = 6, while the move times the scale gives tx = 3.
    return {a * first.a + c * first.b,
            b * first.a + d * first.b,
            a * first.c + c * first.d,
            b * first.c + d * first.d,
            a * first.tx + c * first.ty + tx,
            b * first.tx + d * first.ty + ty};
  }
  AffineTransform inverse() const {
    const float det = a * d - b * c;
    // A collapsed transform, such as a scale of 0, has no inverse; the identity returned avoids
    // dividing by zero, and the caller gets no other sign of it.
    if (det == 0) return {};
    const float id = 1.0f / det;
    // The translation is the negated original one sent through the inverted linear part. With
    // scale 2 and tx = 6, det is 4, a becomes 0.5 and tx becomes -12 / 4 = -3, so 8 maps back to
    // 1.
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
  }
  // The axis-aligned box around the transformed rectangle.
  Rect applyToRect(const Rect& r) const {
    // All four corners are needed, since rotation or mirroring can make any of them the extreme
    // one. A unit square turned by 45 degrees gives a box about 1.414 wide, so boxing a box again
    // can enlarge it.
    const Vec2 p0 = apply({r.getMinX(), r.getMinY()});
    const Vec2 p1 = apply({r.getMaxX(), r.getMinY()});
    const Vec2 p2 = apply({r.getMinX(), r.getMaxY()});
    const Vec2 p3 = apply({r.getMaxX(), r.getMaxY()});
    const float x0 = std::min({p0.x, p1.x, p2.x, p3.x});
    const float x1 = std::max({p0.x, p1.x, p2.x, p3.x});
    const float y0 = std::min({p0.y, p1.y, p2.y, p3.y});
    const float y1 = std::max({p0.y, p1.y, p2.y, p3.y});
    return {x0, y0, x1 - x0, y1 - y0};
  }
  constexpr bool operator==(const AffineTransform&) const = default;

  static const AffineTransform IDENTITY;
};
inline constexpr AffineTransform AffineTransform::IDENTITY{};

template <typename T>
constexpr T lerp(T from, T to, float t) {
  // t is not clamped, so overshooting curves carry through: 0 to 10 at 1.1 gives 11. Integer types
  // truncate (255 to 0 at 0.5 gives 127), and float rounding can make the result at t = 1 differ
  // slightly from `to`.
  return from + (to - from) * t;
}

}  // namespace stage
