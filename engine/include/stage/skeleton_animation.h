// SkeletonAnimation: a character made of bones with pictures on them, posed
// by named animations, from the JSON skeleton format and a text atlas.
//
// The skeleton (bones with parent, position, rotation in degrees
// anticlockwise as the format has it, and scale; slots with colour and
// attachment; the default skin's region attachments) and the atlas (pages and
// regions) are read once per file pair. Animations play on numbered tracks:
// setAnimation() starts one at once, addAnimation() queues one after the
// current one (delay <= 0: when the current one ends or ends its current loop,
// plus delay), clearTracks() stops them (the pose stays). Rotate, translate
// and scale timelines are linear between keys ("stepped" holds), colour
// timelines set a slot's colour, attachment timelines switch its picture.
// A complete listener hears each animation's end, and each loop's end (at
// most 16 a track and update: a loop far shorter than a frame reports no more).
//
// A slot's colour may be changed by the game (a fully transparent slot hides
// its picture); only colour timelines override it. Unknown animation names do
// nothing. Missing or malformed files give an empty skeleton and a log line.
// The node's content size is zero: its position is the skeleton's origin.
// Its bounding box is the box around the pictures it shows in its current
// pose, so that a character can be hit-tested like a sprite.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stage/node.h"
#include "stage/renderer.h"
#include "stage/texture.h"

namespace stage {

// --- The text atlas ------------------------------------------------------------

struct AtlasPage {
  std::string name;  // the picture file
  Size size;
  RefPtr<Texture2D> texture;  // loaded by loadAtlasTextures
};

struct AtlasRegion {
  std::string name;
  int page = 0;
  int x = 0, y = 0, width = 0, height = 0;  // pixels in the page, origin top left
  bool rotate = false;                      // stored turned 90 degrees clockwise
  int originalWidth = 0, originalHeight = 0;
  int offsetX = 0, offsetY = 0;
  int index = -1;
};

struct Atlas {
  std::vector<AtlasPage> pages;
  std::vector<AtlasRegion> regions;
  bool empty() const { return pages.empty(); }
  const AtlasRegion* findRegion(std::string_view name) const;
};

// Reads the text atlas format; an empty atlas (and one log line) when it is malformed.
Atlas parseAtlas(std::string_view text);
// Loads each page's picture through the texture cache (missing ones are reported).
void loadAtlasTextures(Atlas& atlas);

// --- The skeleton ----------------------------------------------------------------

struct BoneData {
  std::string name;
  int parent = -1;
  float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct AttachmentData {
  std::string name;    // the key in the skin
  std::string region;  // the atlas region ("path" or "name", else the key)
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  Color4F color{1, 1, 1, 1};
};

struct SlotData {
  std::string name;
  int bone = 0;
  Color4F color{1, 1, 1, 1};
  std::string attachment;  // in the setup pose; empty: none
};

enum class CurveType { Linear, Stepped };

struct BoneTimeline {
  enum class Kind { Rotate, Translate, Scale } kind;
  int bone;
  struct Key {
    float time, x, y;  // rotate: x is the angle
    CurveType curve;
  };
  std::vector<Key> keys;
};

struct SlotTimeline {
  enum class Kind { Color, Attachment } kind;
  int slot;
  struct Key {
    float time;
    Color4F color;
    std::string attachment;  // empty: none
    bool hasAttachment;
    CurveType curve;
  };
  std::vector<Key> keys;
};

struct AnimationData {
  std::string name;
  float duration = 0;
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
};

struct SkeletonData {
  float width = 0, height = 0;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  // Default skin: per slot, its attachments.
  std::vector<std::vector<AttachmentData>> skin;
  std::vector<AnimationData> animations;
  bool empty() const { return bones.empty(); }
  int findBone(std::string_view name) const;
  int findSlot(std::string_view name) const;
  const AnimationData* findAnimation(std::string_view name) const;
  const AttachmentData* findAttachment(int slot, std::string_view name) const;
};

// Skeleton and atlas files larger than this are refused (bytes).
constexpr size_t kMaxSkeletonFileSize = 8u << 20;

// Reads the JSON skeleton format, positions and sizes multiplied by `scale`;
// an empty skeleton (and one log line) when it is malformed.
SkeletonData parseSkeletonJson(std::string_view text, float scale = 1);

// --- The node --------------------------------------------------------------------

class SkeletonAnimation : public Node {
 public:
  struct Slot {
    std::string name;
    Color4F color;  // the game may change it (alpha 0 hides the slot)
    int attachment = -1;  // index into the default skin's attachments of this slot
  };
  struct Bone {
    float x, y, rotation, scaleX, scaleY;  // local pose
    AffineTransform world;                 // skeleton space
  };
  // One animation on a track; valid until it ends or its track is cleared.
  struct TrackEntry {
    int trackIndex = 0;
    std::string animationName;
    bool loop = false;
    float delay = 0;  // track time of the previous entry at which this one starts
    float time = 0;   // seconds into this animation
    int loopsDone = 0;
    const AnimationData* animation = nullptr;
    const std::string& getAnimationName() const { return animationName; }
    int getTrackIndex() const { return trackIndex; }
  };
  using TrackListener = std::function<void(TrackEntry* entry)>;

  static RefPtr<SkeletonAnimation> createWithJsonFile(std::string_view skeletonFile, std::string_view atlasFile,
                                                      float scale = 1);
  SkeletonAnimation();
  ~SkeletonAnimation() override;

  // Starts an animation at once on a track; null (nothing changes) when there is no such animation.
  TrackEntry* setAnimation(int trackIndex, std::string_view name, bool loop);
  // Queues an animation after the track's current and queued ones.
  TrackEntry* addAnimation(int trackIndex, std::string_view name, bool loop, float delay = 0);
  TrackEntry* getCurrent(int trackIndex = 0) const;
  void clearTracks();
  void clearTrack(int trackIndex);
  void setCompleteListener(TrackListener listener) { completeListener_ = std::move(listener); }
  // Animation speed (1: as authored).
  void setTimeScale(float scale) { timeScale_ = scale; }
  float getTimeScale() const { return timeScale_; }

  Slot* findSlot(std::string_view name);
  Bone* findBone(std::string_view name);
  const SkeletonData* getSkeletonData() const { return data_.get(); }
  bool hasAnimation(std::string_view name) const;
  // Bones and slots back to the setup pose.
  void setToSetupPose();

  void onEnter() override;
  void onExit() override;
  // Advances the tracks by dt seconds and poses the skeleton.
  void update(float dt) override;
  // The box around the attachments drawn in the current pose (slots with a
  // picture and some alpha), in the parent's space; an empty box at the
  // position when nothing is drawn.
  Rect getBoundingBox() const override;
  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

 private:
  struct Track {
    std::unique_ptr<TrackEntry> current;
    std::vector<std::unique_ptr<TrackEntry>> queue;
  };
  void applyAnimations();
  void updateWorldTransforms();
  Track* track(int index, bool create);

  std::shared_ptr<const SkeletonData> data_;
  std::shared_ptr<const Atlas> atlas_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<Track> tracks_;
  TrackListener completeListener_;
  float timeScale_ = 1;
  std::vector<Quad> quads_;
};

}  // namespace stage
