/*
 * Plays animations on a bone skeleton and draws it as textured quads. Parsed skeletons and atlases
 * are cached and shared, while each node has its own bones, slots and tracks. update advances the
 * tracks, applyAnimations turns their times into a pose and updateWorldTransforms turns that into
 * matrices, which draw and getBoundingBox read. Indices hold it all together: bones_ follows the
 * order of data_->bones, and slots_ and data_->skin follow data_->slots, so none of them may be
 * reordered alone.
 */
#include "stage/skeleton_animation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "stage/file_utils.h"
#include "stage/log.h"
#include "stage/sprite.h"

namespace stage {

namespace {

// Loop ends a track reports in one update, at most (an animation shorter than
// a sixteenth of a frame is the only one that could end more often).
constexpr int kMaxLoopEndsPerUpdate = 16;

// Parsed files are shared by every skeleton made from them.
std::shared_ptr<const SkeletonData> loadSkeleton(std::string_view file, float scale) {
  // The scale is part of the key because the parser applies it, so one file at two scales gives
  // two entries. Entries are not removed, and a failed read is also kept, as empty data, so the
  // file is not tried again.
  static std::map<std::pair<std::string, float>, std::shared_ptr<const SkeletonData>> cache;
  const auto key = std::make_pair(std::string(file), scale);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto text = FileUtils::getInstance().getStringFromFile(file, kMaxSkeletonFileSize);
  auto data = std::make_shared<SkeletonData>(text ? parseSkeletonJson(*text, scale) : SkeletonData());
  if (!text || data->empty()) FileUtils::getInstance().reportMissing(file);
  cache.emplace(key, data);
  return data;
}

std::shared_ptr<const Atlas> loadAtlas(std::string_view file) {
  static std::map<std::string, std::shared_ptr<const Atlas>> cache;
  const std::string key(file);
  // The atlas keeps its pages' textures, so they stay loaded across scene purges.
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto text = FileUtils::getInstance().getStringFromFile(file, kMaxSkeletonFileSize);
  auto atlas = std::make_shared<Atlas>(text ? parseAtlas(*text) : Atlas());
  if (!text || atlas->empty()) FileUtils::getInstance().reportMissing(file);
  // Pages are found beside the atlas file.
  const size_t slash = key.rfind('/');
  // For "art/hero.atlas" the page "hero.png" becomes "art/hero.png". This must come before
  // loadAtlasTextures, which finds pictures by that name.
  if (slash != std::string::npos)
    for (AtlasPage& page : atlas->pages) page.name = key.substr(0, slash + 1) + page.name;
  loadAtlasTextures(*atlas);
  cache.emplace(key, atlas);
  return atlas;
}

// Scales first, then turns, then moves. With 90 degrees, scales 2 and 1 and position (10, 0), the
// point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
AffineTransform boneTransform(float x, float y, float degrees, float sx, float sy) {
  const float r = degreesToRadians(degrees);
  const float c = std::cos(r), s = std::sin(r);
  return {c * sx, s * sx, -s * sy, c * sy, x, y};
}

// Index of the last key at or before t, or -1 before the first one.
template <typename Keys>
int keyBefore(const Keys& keys, float t) {
  int lo = -1;
  // Stops at the first later key, so keys must be sorted by time. Of several keys at the same
  // time, the last one is used.
  for (size_t i = 0; i < keys.size() && keys[i].time <= t; ++i) lo = static_cast<int>(i);
  return lo;
}

// Brings a difference of angles into -180 to 180, so that a turn takes the short way: from 350 to
// 10 the difference of -340 becomes 20.
float wrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace

RefPtr<SkeletonAnimation> SkeletonAnimation::createWithJsonFile(std::string_view skeletonFile,
                                                                std::string_view atlasFile, float scale) {
  auto node = makeRef<SkeletonAnimation>();
  // An unusable scale falls back to 1. This also keeps NaN out of the cache key, where it would
  // break the map's ordering.
  node->data_ = loadSkeleton(skeletonFile, std::isfinite(scale) && scale > 0 ? scale : 1);
  node->atlas_ = loadAtlas(atlasFile);
  node->setToSetupPose();
  return node;
}

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;

// Returns bones and slots to the pose in the file but keeps the tracks, so a playing animation
// poses the skeleton again on the next update. The lists are rebuilt, so pointers from findBone
// and findSlot must not be kept across this call.
void SkeletonAnimation::setToSetupPose() {
  if (!data_) return;
  bones_.clear();
  for (const BoneData& b : data_->bones) bones_.push_back({b.x, b.y, b.rotation, b.scaleX, b.scaleY, {}});
  slots_.clear();
  for (size_t i = 0; i < data_->slots.size(); ++i) {
    const SlotData& s = data_->slots[i];
    // An index into data_->skin[i], or -1 when the slot shows nothing. A name that the skin does
    // not hold also leaves -1.
    int attachment = -1;
    if (!s.attachment.empty()) {
      const auto& list = data_->skin[i];
      for (size_t k = 0; k < list.size(); ++k)
        if (list[k].name == s.attachment) attachment = static_cast<int>(k);
    }
    slots_.push_back({s.name, s.color, attachment});
  }
  updateWorldTransforms();
}

bool SkeletonAnimation::hasAnimation(std::string_view name) const {
  return data_ && data_->findAnimation(name) != nullptr;
}

// Tracks run from 0 to 64; other numbers give null. Growing tracks_ may move its elements, so a
// Track pointer must not outlive the next call that creates one. The entries are held by
// unique_ptr and stay where they are.
SkeletonAnimation::Track* SkeletonAnimation::track(int index, bool create) {
  if (index < 0 || index > 64) return nullptr;
  if (static_cast<size_t>(index) >= tracks_.size()) {
    if (!create) return nullptr;
    tracks_.resize(index + 1);
  }
  return &tracks_[index];
}

// Replaces what the track plays and drops its queue. An unknown name or a track number out of
// range gives null and changes nothing. The track owns the returned entry, so the pointer is good
// only until the entry is replaced or cleared.
SkeletonAnimation::TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, std::string_view name, bool loop) {
  const AnimationData* animation = data_ ? data_->findAnimation(name) : nullptr;
  Track* t = animation ? track(trackIndex, true) : nullptr;
  if (!t) return nullptr;
  auto entry = std::make_unique<TrackEntry>();
  entry->trackIndex = trackIndex;
  entry->animationName = std::string(name);
  entry->loop = loop;
  entry->animation = animation;
  t->queue.clear();
  t->current = std::move(entry);
  // Applied now, so that the first pose shows without waiting for an update.
  applyAnimations();
  return t->current.get();
}

SkeletonAnimation::TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, std::string_view name, bool loop,
                                                               float delay) {
  const AnimationData* animation = data_ ? data_->findAnimation(name) : nullptr;
  Track* t = animation ? track(trackIndex, true) : nullptr;
  if (!t) return nullptr;
  // An idle track has nothing to wait for, so the animation starts at once and delay is not used.
  if (!t->current) return setAnimation(trackIndex, name, loop);
  TrackEntry* last = t->queue.empty() ? t->current.get() : t->queue.back().get();
  // A delay above zero counts from the start of the animation before it. Zero or less counts from
  // its end: after an animation of 2 seconds, -0.5 becomes 1.5.
  if (delay <= 0) {
    // Relative to the end of the one before (to the end of its current loop when it loops).
    const float duration = last->animation ? last->animation->duration : 0;
    // An entry still in the queue has not started, so its time counts as 0.
    const float lastTime = last == t->current.get() ? last->time : 0;
    float end = duration;
    // A loop of 2 seconds that has played for 5 ends its current round at 2 * (1 + 2) = 6.
    if (duration > 0 && last->loop) end = duration * (1 + std::floor(lastTime / duration));
    else end = std::max(duration, lastTime);
    delay = std::max(0.0f, end + delay);
  }
  auto entry = std::make_unique<TrackEntry>();
  entry->trackIndex = trackIndex;
  entry->animationName = std::string(name);
  entry->loop = loop;
  entry->delay = delay;
  entry->animation = animation;
  t->queue.push_back(std::move(entry));
  return t->queue.back().get();
}

SkeletonAnimation::TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return nullptr;
  return tracks_[trackIndex].current.get();
}

// Bones and slots keep their last pose until setToSetupPose or another animation changes it. Entry
// pointers handed out earlier are no longer valid.
void SkeletonAnimation::clearTracks() { tracks_.clear(); }

void SkeletonAnimation::clearTrack(int trackIndex) {
  if (Track* t = track(trackIndex, false)) {
    t->current.reset();
    t->queue.clear();
  }
}

SkeletonAnimation::Slot* SkeletonAnimation::findSlot(std::string_view name) {
  for (Slot& s : slots_)
    if (s.name == name) return &s;
  return nullptr;
}

SkeletonAnimation::Bone* SkeletonAnimation::findBone(std::string_view name) {
  const int index = data_ ? data_->findBone(name) : -1;
  return index < 0 ? nullptr : &bones_[index];
}

// Updates are scheduled only between onEnter and onExit, so animation time stands still while the
// node is off the stage.
void SkeletonAnimation::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void SkeletonAnimation::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

void SkeletonAnimation::update(float dt) {
  // Written as a negation so that NaN is refused along with negative steps.
  if (!data_ || data_->empty() || !(dt >= 0)) return;
  const float step = dt * timeScale_;
  // Holds copies because a takeover below destroys the entry that has just ended.
  std::vector<TrackEntry> completed;
  for (Track& t : tracks_) {
    TrackEntry* e = t.current.get();
    if (!e) continue;
    e->time += step;
    const float duration = e->animation->duration;
    if (e->loop && duration > 0) {
      // A loop far shorter than a frame (a malformed file) would end millions of
      // times a frame: report a few, count them all, and keep the count an int.
      const double loops =
          std::min(std::floor(static_cast<double>(e->time) / duration + 1e-5), static_cast<double>(INT_MAX));
      // loopsDone counts the ends so far, so only new ones are reported. With a duration of 1,
      // going from 2.9 to 4.1 raises the count from 2 to 4 and reports two ends.
      for (int reported = 0; e->loopsDone < loops && reported < kMaxLoopEndsPerUpdate; ++reported) {
        ++e->loopsDone;
        completed.push_back(*e);
      }
      e->loopsDone = std::max(e->loopsDone, static_cast<int>(loops));
    } else if (e->time + 1e-5f >= duration && e->loopsDone == 0) {
      // Here loopsDone marks the end as reported. The time runs on past the duration, because
      // queued delays are measured against it, but the end is reported only once.
      e->loopsDone = 1;
      completed.push_back(*e);
    }
    // The next queued animation takes over, carrying the time past its start.
    while (!t.queue.empty() && t.current->time + 1e-5f >= t.queue.front()->delay) {
      // Worked out before the move, which destroys the entry it reads. At time 2.1 with a delay of
      // 2, the next animation starts at about 0.1. Several short ones can pass in a single update.
      const float carried = std::max(0.0f, t.current->time - t.queue.front()->delay);
      t.current = std::move(t.queue.front());
      t.queue.erase(t.queue.begin());
      t.current->time = carried;
    }
  }
  applyAnimations();
  // Listeners may start or clear animations: they hear copies, after the tracks are settled.
  if (completeListener_)
    for (TrackEntry& entry : completed) completeListener_(&entry);
}

// Depends on the tracks' times and does not advance them, so a second call gives the same pose.
// Tracks apply in index order: where two set the same value of a bone or slot, the higher track
// wins.
void SkeletonAnimation::applyAnimations() {
  if (!data_ || data_->empty()) return;
  bool any = false;
  for (const Track& t : tracks_) any = any || t.current;
  if (any) {
    // Without this reset, a bone that the current animations leave alone would keep what an
    // earlier one did to it. Slots are not reset: they keep their colour and attachment until a
    // timeline changes them.
    for (size_t i = 0; i < bones_.size(); ++i) {
      const BoneData& b = data_->bones[i];
      bones_[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY, {}};
    }
  }
  for (const Track& t : tracks_) {
    const TrackEntry* e = t.current.get();
    if (!e) continue;
    const AnimationData& a = *e->animation;
    float time = e->time;
    // A loop wraps its time and a single play holds its last pose: at 2.5 in an animation of 2
    // seconds, the first shows 0.5 and the second 2.
    if (a.duration > 0) time = e->loop ? std::fmod(time, a.duration) : std::min(time, a.duration);
    else time = 0;
    // A loop that just wrapped shows its last pose rather than its first.
    if (e->loop && a.duration > 0 && time < 1e-5f && e->time > 0) time = a.duration;
    for (const BoneTimeline& tl : a.bones) {
      const int k = keyBefore(tl.keys, time);
      // Before its first key, a timeline leaves the value as the setup pose or a lower track set
      // it.
      if (k < 0) continue;
      const auto& k0 = tl.keys[k];
      float x = k0.x, y = k0.y;
      // After the last key, or with a curve other than Linear, the value of k0 holds.
      if (k + 1 < static_cast<int>(tl.keys.size()) && k0.curve == CurveType::Linear) {
        const auto& k1 = tl.keys[k + 1];
        const float span = k1.time - k0.time;
        // With keys at 1 and 3, a time of 1.5 gives f = 0.25.
        const float f = span > 0 ? (time - k0.time) / span : 0;
        if (tl.kind == BoneTimeline::Kind::Rotate) x = k0.x + wrapDegrees(k1.x - k0.x) * f;
        else x = lerp(k0.x, k1.x, f), y = lerp(k0.y, k1.y, f);
      }
      Bone& bone = bones_[tl.bone];
      const BoneData& setup = data_->bones[tl.bone];
      // Rotation and translation keys are added to the setup pose while scale keys multiply it, so
      // a scale key of 1 means the setup size, not a scale of 1.
      switch (tl.kind) {
        case BoneTimeline::Kind::Rotate: bone.rotation = setup.rotation + x; break;
        case BoneTimeline::Kind::Translate: bone.x = setup.x + x, bone.y = setup.y + y; break;
        case BoneTimeline::Kind::Scale: bone.scaleX = setup.scaleX * x, bone.scaleY = setup.scaleY * y; break;
      }
    }
    for (const SlotTimeline& tl : a.slots) {
      const int k = keyBefore(tl.keys, time);
      if (k < 0) continue;
      const auto& k0 = tl.keys[k];
      Slot& slot = slots_[tl.slot];
      if (tl.kind == SlotTimeline::Kind::Attachment) {
        // Attachments switch at their key without blending. A key with no attachment, or with a
        // name that the skin does not hold, hides the slot.
        slot.attachment = -1;
        if (k0.hasAttachment) {
          const auto& list = data_->skin[tl.slot];
          for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == k0.attachment) slot.attachment = static_cast<int>(i);
        }
        continue;
      }
      // A colour key replaces the slot's colour; it is not multiplied with the setup colour.
      Color4F c = k0.color;
      if (k + 1 < static_cast<int>(tl.keys.size()) && k0.curve == CurveType::Linear) {
        const auto& k1 = tl.keys[k + 1];
        const float span = k1.time - k0.time;
        const float f = span > 0 ? (time - k0.time) / span : 0;
        c = {lerp(k0.color.r, k1.color.r, f), lerp(k0.color.g, k1.color.g, f), lerp(k0.color.b, k1.color.b, f),
             lerp(k0.color.a, k1.color.a, f)};
      }
      slot.color = c;
    }
  }
  updateWorldTransforms();
}

// Goes through the bones once, so a parent must come before its children in data_->bones.
// Otherwise a child would be placed by its parent's matrix from the previous pose.
void SkeletonAnimation::updateWorldTransforms() {
  if (!data_) return;
  for (size_t i = 0; i < bones_.size(); ++i) {
    Bone& b = bones_[i];
    const AffineTransform local = boneTransform(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
    const int parent = data_->bones[i].parent;
    b.world = parent >= 0 ? bones_[parent].world * local : local;
  }
}

// Measures the current pose in the parent's coordinates. Slots without an attachment or with no
// alpha do not count, and when nothing counts the result is an empty box at the node's position.
Rect SkeletonAnimation::getBoundingBox() const {
  const AffineTransform toParent = getNodeToParentTransform();
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (data_ && !data_->empty()) {
    for (size_t i = 0; i < slots_.size(); ++i) {
      const Slot& slot = slots_[i];
      if (slot.attachment < 0 || static_cast<size_t>(slot.attachment) >= data_->skin[i].size()) continue;
      const AttachmentData& a = data_->skin[i][slot.attachment];
      if (slot.color.a * a.color.a <= 0) continue;
      // The attachment's rectangle, trimmed as its atlas region says (whole when there is no atlas).
      float ax0 = -a.width / 2 * a.scaleX, ay0 = -a.height / 2 * a.scaleY;
      // Before trimming, the rectangle is centred on the attachment's origin, so the far corner is
      // the near one negated.
      float ax1 = -ax0, ay1 = -ay0;
      if (const AtlasRegion* region = atlas_ ? atlas_->findRegion(a.region) : nullptr) {
        // Units per picture pixel. An attachment 50 wide with a picture 100 pixels wide has 0.5,
        // so an offset of 10 pixels moves the left edge from -25 to -20. The lower limit of 1
        // prevents a division by zero.
        const float rsx = a.width / static_cast<float>(std::max(1, region->originalWidth)) * a.scaleX;
        const float rsy = a.height / static_cast<float>(std::max(1, region->originalHeight)) * a.scaleY;
        ax0 += region->offsetX * rsx;
        ay0 += region->offsetY * rsy;
        ax1 = ax0 + region->width * rsx;
        ay1 = ay0 + region->height * rsy;
      }
      // Applied from right to left: attachment to bone, bone to skeleton, skeleton to parent. The
      // corners already include the attachment's scale, hence 1, 1 at the end.
      const AffineTransform m =
          toParent * bones_[data_->slots[i].bone].world * boneTransform(a.x, a.y, a.rotation, 1, 1);
      // After a rotation any of the four corners can be the outermost, so two opposite ones would
      // not do.
      for (const Vec2 corner : {Vec2{ax0, ay0}, Vec2{ax1, ay0}, Vec2{ax0, ay1}, Vec2{ax1, ay1}}) {
        const Vec2 p = m.apply(corner);
        // The box starts from the first corner; starting from zero would always take in the
        // origin.
        if (!any) x0 = x1 = p.x, y0 = y1 = p.y;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        any = true;
      }
    }
  }
  if (!any) return {getPosition(), Size()};
  return {x0, y0, x1 - x0, y1 - y0};
}

void SkeletonAnimation::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
  if (!renderer || !data_ || data_->empty() || !atlas_ || atlas_->empty()) return;
  const Color3B tint = getDisplayedColor();
  const float opacity = getDisplayedOpacity() / 255.0f;
  Texture2D* batchTexture = nullptr;
  // A member, so that its memory can be used again on the next draw.
  quads_.clear();
  auto flushQuads = [&] {
    if (!quads_.empty() && batchTexture)
      renderer->addQuads(QuadState{batchTexture, nullptr, BlendFunc::ALPHA_PREMULTIPLIED}, quads_.data(), quads_.size(),
                         getGlobalZOrder());
    quads_.clear();
  };
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Slot& slot = slots_[i];
    if (slot.attachment < 0 || static_cast<size_t>(slot.attachment) >= data_->skin[i].size()) continue;
    const AttachmentData& a = data_->skin[i][slot.attachment];
    const AtlasRegion* region = atlas_->findRegion(a.region);
    if (!region || region->page < 0 || static_cast<size_t>(region->page) >= atlas_->pages.size()) continue;
    const AtlasPage& page = atlas_->pages[region->page];
    if (!page.texture || page.texture->isEmpty() || page.size.width <= 0 || page.size.height <= 0) continue;
    const float alpha = std::clamp(slot.color.a * a.color.a, 0.0f, 1.0f) * opacity;
    if (alpha <= 0) continue;
    const auto channel = [&](float slotC, float attC, uint8_t node) {
      // The blend function expects colours already multiplied by alpha. Adding 0.5 rounds to the
      // nearest value: 255 at alpha 0.5 gives 128.
      return static_cast<uint8_t>(std::clamp(slotC * attC, 0.0f, 1.0f) * node * alpha + 0.5f);
    };
    const Color4B colour{channel(slot.color.r, a.color.r, tint.r), channel(slot.color.g, a.color.g, tint.g),
                         channel(slot.color.b, a.color.b, tint.b), static_cast<uint8_t>(alpha * 255 + 0.5f)};
    // The picture's rectangle around the attachment's origin, as the region trimmed it.
    const float ow = static_cast<float>(std::max(1, region->originalWidth));
    const float oh = static_cast<float>(std::max(1, region->originalHeight));
    const float rsx = a.width / ow * a.scaleX, rsy = a.height / oh * a.scaleY;
    const float x0 = -a.width / 2 * a.scaleX + region->offsetX * rsx;
    const float y0 = -a.height / 2 * a.scaleY + region->offsetY * rsy;
    const float x1 = x0 + region->width * rsx, y1 = y0 + region->height * rsy;
    const AffineTransform m = transform * bones_[data_->slots[i].bone].world * boneTransform(a.x, a.y, a.rotation, 1, 1);
    const float pw = page.size.width, ph = page.size.height;
    // A region's width and height are those of the upright picture. One of 40 by 20 that is stored
    // rotated takes up 20 by 40 pixels of the page.
    const float storedW = region->rotate ? region->height : region->width;
    const float storedH = region->rotate ? region->width : region->height;
    const float u0 = region->x / pw, v0 = region->y / ph;
    const float u1 = (region->x + storedW) / pw, v1 = (region->y + storedH) / ph;
    Vec2 tl{u0, v0}, tr{u1, v0}, bl{u0, v1}, br{u1, v1};
    if (region->rotate) {
      // Stored turned a quarter clockwise: the picture's top left sits at the stored top right.
      tl = {u1, v0};
      tr = {u1, v1};
      br = {u0, v1};
      bl = {u0, v0};
    }
    Quad q;
    // Skeleton y grows upwards and v grows downwards, so in an unrotated region the top corners at
    // y1 go with v0.
    q.tl = {m.apply({x0, y1}), colour, tl};
    q.bl = {m.apply({x0, y0}), colour, bl};
    q.tr = {m.apply({x1, y1}), colour, tr};
    q.br = {m.apply({x1, y0}), colour, br};
    // Quads are kept in slot order, because later slots lie over earlier ones, so a change of
    // texture ends the batch. The flush comes first, as it still needs the old texture.
    if (page.texture.get() != batchTexture) {
      flushQuads();
      batchTexture = page.texture.get();
    }
    quads_.push_back(q);
  }
  // Sends the last batch, which no change of texture has flushed.
  flushQuads();
}

}  // namespace stage
