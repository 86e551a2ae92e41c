#pragma once
// Conversions between the scene's GLM types and Bullet's. Both use the same axes (x right, y up,
// z forward), so vectors and quaternions are copied as they are.
#include <btBulletDynamicsCommon.h>

#include "platform/engine/math.hpp"

namespace rc::physics_detail {

inline btVector3 to_bt(vec3 v) { return btVector3(v.x, v.y, v.z); }
inline vec3 to_vec3(const btVector3& v) { return vec3(v.x(), v.y(), v.z()); }
inline btQuaternion to_bt(quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline quat to_quat(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform to_bt(vec3 position, quat rotation) { return btTransform(to_bt(rotation), to_bt(position)); }

// Collision filter groups: statics never pair with statics, kinematic bodies only with dynamic
// bodies and triggers, so the broadphase skips pairs that could never report anything.
enum FilterGroup : int {
  kDynamicGroup = 1,
  kStaticGroup = 2,
  kKinematicGroup = 4,
  kStaticTriggerGroup = 8,
  kMovingTriggerGroup = 64,
  kAllGroups = -1,
};
inline constexpr int kDynamicMask = kAllGroups;
inline constexpr int kStaticMask = kDynamicGroup | kKinematicGroup | kMovingTriggerGroup;
inline constexpr int kKinematicMask = kDynamicGroup | kStaticTriggerGroup | kMovingTriggerGroup;
inline constexpr int kStaticTriggerMask = kDynamicGroup | kKinematicGroup | kMovingTriggerGroup;
inline constexpr int kMovingTriggerMask = kAllGroups;

// What a Bullet object's user pointer points at.
enum UserKind : int { kUserNone = 0, kUserBody = 1, kUserCollider = 2 };

}  // namespace rc::physics_detail
