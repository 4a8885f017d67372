// Reading the JSON skeleton format without exceptions: every value is checked
// for its type before it is read, and anything unexpected gives an empty skeleton.
#include <cmath>
#include <nlohmann/json.hpp>

#include "stage/log.h"
#include "stage/skeleton_animation.h"

namespace stage {

namespace {

using json = nlohmann::json;

// Reads a numeric member and never fails: a non-object, a missing key, a value of another type or
// a non-finite one gives the fallback. parseSkeletonJson relies on this to read optional fields
// without checking them first.
float number(const json& j, const char* key, float fallback) {
  if (!j.is_object()) return fallback;
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return fallback;
  const double v = it->get<double>();
  // The finite test comes first because clamping does not remove a NaN. The clamp then runs on the
  // double, before the cast, so 1e9 becomes 1e7 and the result fits a float.
  return std::isfinite(v) ? static_cast<float>(std::clamp(v, -1e7, 1e7)) : fallback;
}

std::string text(const json& j, const char* key, std::string fallback = {}) {
  if (!j.is_object()) return fallback;
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}

// "RRGGBBAA" (or "RRGGBB") into 0..1 channels.
Color4F colour(const std::string& hex, Color4F fallback = {1, 1, 1, 1}) {
  // A missing colour arrives here as an empty string, fails this length test and gives the
  // fallback, white unless the caller passes another.
  if (hex.size() != 8 && hex.size() != 6) return fallback;
  float c[4] = {1, 1, 1, 1};
  // Each pair of digits fills one channel: "FF" gives 255 / 255 = 1 and "80" gives 128 / 255,
  // about 0.502. With six digits the loop runs three times and alpha keeps its initial 1.
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    char* end = nullptr;
    const std::string part = hex.substr(i * 2, 2);
    const long v = std::strtol(part.c_str(), &end, 16);
    // strtol stops at the first character it cannot use, so a stop before the end of the pair
    // rejects the whole string.
    if (!end || *end != 0) return fallback;
    c[i] = static_cast<float>(v) / 255.0f;
  }
  return {c[0], c[1], c[2], c[3]};
}

// Only the string "stepped" gives Stepped. Any other curve, such as an array or a number, is read
// as Linear.
CurveType curve(const json& key) {
  if (key.is_object()) {
    auto it = key.find("curve");
    if (it != key.end() && it->is_string() && it->get<std::string>() == "stepped") return CurveType::Stepped;
  }
  return CurveType::Linear;
}

}  // namespace

// Linear search that returns the first match, so with duplicate names the later bones cannot be
// found by name. The index is what slots, timelines and child bones store, so the order of bones
// must not change after loading.
int SkeletonData::findBone(std::string_view name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return static_cast<int>(i);
  return -1;
}

// The pointer goes into the animations vector and is valid only while that vector is neither
// changed nor destroyed.
const AnimationData* SkeletonData::findAnimation(std::string_view name) const {
  for (const AnimationData& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

const AttachmentData* SkeletonData::findAttachment(int slot, std::string_view name) const {
  // Accepts the -1 that findSlot returns for an unknown name, so the two calls can be chained.
  if (slot < 0 || static_cast<size_t>(slot) >= skin.size()) return nullptr;
  for (const AttachmentData& a : skin[slot])
    if (a.name == name) return &a;
  return nullptr;
}

SkeletonData parseSkeletonJson(std::string_view source, float scale) {
  SkeletonData data;
  // Checked before parsing, so that an oversized source costs no parse time or memory.
  if (source.size() > kMaxSkeletonFileSize) {
    log("skeleton is larger than %zu bytes; it is not read", kMaxSkeletonFileSize);
    return data;
  }
  // The last argument turns exceptions off; a syntax error then gives a discarded value, which the
  // check below catches.
  const json root = json::parse(source.begin(), source.end(), nullptr, false);
  // Returns a fresh object rather than data, so bones and slots read before the error never reach
  // the caller.
  auto fail = [](const char* why) {
    log("skeleton: %s; the skeleton stays empty", why);
    return SkeletonData();
  };
  if (root.is_discarded() || !root.is_object()) return fail("the file is not a JSON object");
  if (!std::isfinite(scale) || scale <= 0) scale = 1;

  if (auto it = root.find("skeleton"); it != root.end() && it->is_object()) {
    data.width = number(*it, "width", 0) * scale;
    data.height = number(*it, "height", 0) * scale;
  }
  auto bones = root.find("bones");
  if (bones == root.end() || !bones->is_array() || bones->empty()) return fail("it has no bones");
  for (const json& b : *bones) {
    BoneData bone;
    bone.name = text(b, "name");
    if (bone.name.empty()) return fail("a bone has no name");
    const std::string parent = text(b, "parent");
    if (!parent.empty()) {
      // The bone itself is not in the list yet, so a parent that is found always has a lower
      // index. One forward pass over bones therefore meets each parent before its children.
      bone.parent = data.findBone(parent);
      if (bone.parent < 0) return fail("a bone's parent comes after it or does not exist");
    }
    // Only lengths and positions take the import scale; angles and scale factors have no unit of
    // distance. With scale 0.5 a length of 80 becomes 40.
    bone.length = number(b, "length", 0) * scale;
    bone.x = number(b, "x", 0) * scale;
    bone.y = number(b, "y", 0) * scale;
    bone.rotation = number(b, "rotation", 0);
    bone.scaleX = number(b, "scaleX", 1);
    bone.scaleY = number(b, "scaleY", 1);
    data.bones.push_back(std::move(bone));
  }
  if (auto slots = root.find("slots"); slots != root.end() && slots->is_array()) {
    for (const json& s : *slots) {
      SlotData slot;
      slot.name = text(s, "name");
      // A missing bone name is looked up as an empty string, which matches nothing because unnamed
      // bones were refused above, so it ends in the same failure as an unknown one.
      slot.bone = data.findBone(text(s, "bone"));
      if (slot.name.empty() || slot.bone < 0) return fail("a slot has no name or no bone");
      slot.color = colour(text(s, "color"));
      slot.attachment = text(s, "attachment");
      data.slots.push_back(std::move(slot));
    }
  }
  // One attachment list per slot, made before any skin is read, so every index from findSlot is
  // valid in skin even when the file has no skins.
  data.skin.resize(data.slots.size());
  // Skins: {"default": {...}} or, in newer files, [{"name": "default", "attachments": {...}}].
  const json* skinSlots = nullptr;
  if (auto skins = root.find("skins"); skins != root.end()) {
    if (skins->is_object()) {
      // skinSlots points into root and copies nothing; root lives until the function returns.
      if (auto d = skins->find("default"); d != skins->end() && d->is_object()) skinSlots = &*d;
    } else if (skins->is_array()) {
      // There is no break, so if several skins named "default" have an attachments object, the
      // last one is used.
      for (const json& s : *skins)
        if (text(s, "name") == "default" && s.contains("attachments") && s["attachments"].is_object())
          skinSlots = &s["attachments"];
    }
  }
  if (skinSlots) {
    for (auto it = skinSlots->begin(); it != skinSlots->end(); ++it) {
      const int slot = data.findSlot(it.key());
      // An unknown slot is skipped here, while a broken bone or slot definition empties the whole
      // skeleton.
      if (slot < 0 || !it->is_object()) continue;
      for (auto at = it->begin(); at != it->end(); ++at) {
        const std::string type = text(*at, "type", "region");
        if (type != "region") continue;  // meshes, bounding boxes ... are not drawn
        AttachmentData a;
        a.name = at.key();
        // The region name is the path, else the name, else the attachment's own key. The key stays
        // in a.name, which findAttachment compares.
        a.region = text(*at, "path", text(*at, "name", a.name));
        a.x = number(*at, "x", 0) * scale;
        a.y = number(*at, "y", 0) * scale;
        a.rotation = number(*at, "rotation", 0);
        a.scaleX = number(*at, "scaleX", 1);
        a.scaleY = number(*at, "scaleY", 1);
        a.width = number(*at, "width", 0) * scale;
        a.height = number(*at, "height", 0) * scale;
        a.color = colour(text(*at, "color"));
        data.skin[slot].push_back(std::move(a));
      }
    }
  }
  if (auto animations = root.find("animations"); animations != root.end() && animations->is_object()) {
    // nlohmann::json keeps object members sorted by key, so animations are stored in name order,
    // not file order.
    for (auto an = animations->begin(); an != animations->end(); ++an) {
      if (!an->is_object()) continue;
      AnimationData animation;
      animation.name = an.key();
      // The duration is raised to the latest key time over all bone and slot timelines: keys at 0,
      // 0.5 and 1.2 need 1.2.
      auto noteTime = [&](float t) { animation.duration = std::max(animation.duration, t); };
      if (auto bs = an->find("bones"); bs != an->end() && bs->is_object()) {
        for (auto b = bs->begin(); b != bs->end(); ++b) {
          const int bone = data.findBone(b.key());
          if (bone < 0 || !b->is_object()) continue;
          for (auto tl = b->begin(); tl != b->end(); ++tl) {
            BoneTimeline timeline;
            if (tl.key() == "rotate") timeline.kind = BoneTimeline::Kind::Rotate;
            else if (tl.key() == "translate") timeline.kind = BoneTimeline::Kind::Translate;
            else if (tl.key() == "scale") timeline.kind = BoneTimeline::Kind::Scale;
            else continue;
            timeline.bone = bone;
            if (!tl->is_array()) continue;
            const float unit = timeline.kind == BoneTimeline::Kind::Translate ? scale : 1;
            // A missing axis must leave the bone unchanged, which is 1 for scale and 0 for
            // translate. A scale key with only "x": 2 is stored as 2, 1.
            const float fallback = timeline.kind == BoneTimeline::Kind::Scale ? 1 : 0;
            for (const json& k : *tl) {
              // A missing time counts as 0 and a negative one is raised to 0.
              BoneTimeline::Key key{std::max(0.0f, number(k, "time", 0)), 0, 0, curve(k)};
              // Rotation uses only key.x. "angle" is preferred and "value" is read when it is
              // missing.
              if (timeline.kind == BoneTimeline::Kind::Rotate) key.x = number(k, "angle", number(k, "value", 0));
              else key.x = number(k, "x", fallback) * unit, key.y = number(k, "y", fallback) * unit;
              noteTime(key.time);
              timeline.keys.push_back(key);
            }
            // Empty timelines are dropped, so each stored one has at least one key.
            if (!timeline.keys.empty()) animation.bones.push_back(std::move(timeline));
          }
        }
      }
      if (auto ss = an->find("slots"); ss != an->end() && ss->is_object()) {
        for (auto s = ss->begin(); s != ss->end(); ++s) {
          const int slot = data.findSlot(s.key());
          if (slot < 0 || !s->is_object()) continue;
          for (auto tl = s->begin(); tl != s->end(); ++tl) {
            SlotTimeline timeline;
            if (tl.key() == "color") timeline.kind = SlotTimeline::Kind::Color;
            else if (tl.key() == "attachment") timeline.kind = SlotTimeline::Kind::Attachment;
            else continue;
            timeline.slot = slot;
            if (!tl->is_array()) continue;
            for (const json& k : *tl) {
              SlotTimeline::Key key{std::max(0.0f, number(k, "time", 0)), {1, 1, 1, 1}, {}, false, curve(k)};
              if (timeline.kind == SlotTimeline::Kind::Color) {
                key.color = colour(text(k, "color"));
              } else {
                key.attachment = text(k, "name");
                // A key with a missing, null or empty name is kept with hasAttachment false, which
                // sets it apart from a key that names an attachment.
                key.hasAttachment = !key.attachment.empty();
              }
              noteTime(key.time);
              timeline.keys.push_back(std::move(key));
            }
            if (!timeline.keys.empty()) animation.slots.push_back(std::move(timeline));
          }
        }
      }
      // Keys out of order would make the search below wrong.
      for (auto& t : animation.bones)
        std::stable_sort(t.keys.begin(), t.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
      // The sort is stable, so keys with equal times stay in file order.
      for (auto& t : animation.slots)
        std::stable_sort(t.keys.begin(), t.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
      data.animations.push_back(std::move(animation));
    }
  }
  return data;
}

}  // namespace stage
