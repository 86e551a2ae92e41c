// The physics world's parts. Sections, in order:
//   (top)       which collider and body a Bullet object stands for; install into an engine
//   bodies      rigidbodies added, removed, rebuilt and rebound below a moved object
//   colliders   colliders bound to their body or standing alone, and placed
//   the step    before and after Bullet's step: poses in, poses out, contacts gathered, dispatched
//   queries     static objects and rays
#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/bullet_memory.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/world_pose.hpp"

namespace rc {

using namespace physics_detail;

namespace {

constexpr std::size_t kReservedObjects = 256;
// Twice Bullet's own first size (btDbvt's DOUBLE_STACKSIZE), so a deeper walk fits as well.
constexpr int kTreeStack = 256;

// Resting contacts settle this deep instead of at zero depth. Bullet drops a compound child's
// contact (manifold and all) in any step where the child's box and the other shape's box do not
// overlap, and a wheel resting at exactly zero depth crosses that line back and forth: the
// airplane then lost its runway contact, fell a few millimetres and landed again every second
// or so while rolling. A few millimetres of settled depth keep the boxes overlapping.
constexpr float kRestingDepth = 0.005f;

// Bullet makes its pools of contact manifolds and pair algorithms whole when the world is made,
// writing through every entry (4,096 of each by default: about 4 MB of fresh pages, most of the
// world's start-up). A scene has a few dozen pairs whose boxes overlap; past the pool Bullet
// takes blocks from the block pool.
constexpr int kPairPool = 1024;

btDefaultCollisionConstructionInfo pool_sizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kPairPool;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kPairPool;
  return info;
}

// The game's drag shrinks the speed by 1 / (1 + dt × drag) per step; Bullet's damping d shrinks it
// by (1 - d)^dt, so d is chosen to give the same factor at the fixed step.
float bullet_damping(float drag) {
  if (drag <= 0.0f) return 0.0f;
  const float dt = Engine::kFixedStep;
  return std::clamp(1.0f - std::pow(1.0f + dt * drag, -1.0f / dt), 0.0f, 1.0f);
}

bool is_below(const GameObject& o, const GameObject& root) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

bool live(const GameObject& o) { return !o.destroyed() && o.active_in_hierarchy(); }

// Bodies resting on an object that leaves the world or changes shape must not sleep on in the air.
void wake_touching(btCollisionDispatcher& dispatcher, const btCollisionObject* obj) {
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getBody0() == obj) const_cast<btCollisionObject*>(m->getBody1())->activate(true);
    if (m->getBody1() == obj) const_cast<btCollisionObject*>(m->getBody0())->activate(true);
  }
}

Collider* collider_of(const btCollisionObject* obj, int child_index) {
  switch (obj->getUserIndex()) {
    case kUserCollider:
      return static_cast<Collider*>(obj->getUserPointer());
    case kUserBody: {
      const auto& list = static_cast<Rigidbody*>(obj->getUserPointer())->colliders();
      if (child_index >= 0 && std::size_t(child_index) < list.size()) return list[std::size_t(child_index)];
      return list.size() == 1 ? list.front() : nullptr;
    }
    default:
      return nullptr;
  }
}

}  // namespace

const bool PhysicsWorld::bullet_memory_ = BulletMemory::install();

std::unique_ptr<PhysicsWorld> PhysicsWorld::install(Engine& engine) {
  auto w = std::make_unique<PhysicsWorld>(engine);
  engine.set_service<PhysicsWorld>(w.get());
  engine.set_physics(w.get());
  w->installed_ = true;
  return w;
}

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine),
      config_(std::make_unique<btDefaultCollisionConfiguration>(pool_sizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
  world_->setGravity(btVector3(0, kGravity, 0));
  world_->getSolverInfo().m_linearSlop = kRestingDepth;
  // Static colliders sleep and are re-boxed here only when their object moves.
  world_->setForceUpdateAllAabbs(false);
  // The broadphase trees' working stacks at their full first size now, not when two boxes first
  // overlap in play.
  for (btDbvt& tree : static_cast<btDbvtBroadphase&>(*broadphase_).m_sets) tree.m_stkStack.reserve(kTreeStack);
  bodies_.reserve(kReservedObjects);
  colliders_.reserve(kReservedObjects);
  moving_triggers_.reserve(kReservedObjects);
}

PhysicsWorld::~PhysicsWorld() {
  if (installed_ && engine_alive_) {
    if (engine_.find_service<PhysicsWorld>() == this) engine_.set_service<PhysicsWorld>(nullptr);
    engine_.set_physics(nullptr);
  }
  // Components that outlive the world keep their settings and drop their Bullet parts.
  for (Rigidbody* rb : bodies_) {
    world_->removeRigidBody(rb->body_.get());
    rb->body_.reset();
    rb->compound_.reset();
    rb->empty_.reset();
    rb->colliders_.clear();
    rb->world_ = nullptr;
  }
  for (Collider* c : colliders_) {
    if (!c) continue;
    if (c->standalone_) remove_standalone(*c);
    c->shape_.reset();
    c->body_ = nullptr;
    c->world_ = nullptr;
  }
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::add_body(Rigidbody& rb) {
  if (rb.world_) return;
  GameObject& obj = rb.object();
  if (!rb.isKinematic && !(rb.mass > 0.0f)) {
    engine_.log().error("Rigidbody on " + obj.name() + ": mass must be positive, using 1");
    rb.mass = 1.0f;
  }
  const WorldPose pose = world_pose(obj);
  rb.empty_ = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(rb.isKinematic ? 0.0f : rb.mass, nullptr, rb.empty_.get());
  rb.body_ = std::make_unique<btRigidBody>(info);
  btRigidBody& b = *rb.body_;
  b.setWorldTransform(to_bt(pose.position, pose.rotation));
  b.setInterpolationWorldTransform(b.getWorldTransform());
  rb.rotation_ = pose.rotation;
  b.setUserPointer(&rb);
  b.setUserIndex(kUserBody);
  b.setDamping(bullet_damping(rb.drag), bullet_damping(rb.angularDrag));
  if (rb.freezeRotation) b.setAngularFactor(0.0f);
  if (rb.isKinematic) {
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setActivationState(DISABLE_DEACTIVATION);
  }
  if (!rb.useGravity) {
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
  rb.world_ = this;
  rb.written_position_ = obj.transform().local_position;
  rb.written_rotation_ = obj.transform().local_rotation;
  bodies_.push_back(&rb);
  world_->addRigidBody(&b, rb.isKinematic ? kKinematicGroup : kDynamicGroup,
                       rb.isKinematic ? kKinematicMask : kDynamicMask);
  // Colliders already in the world below this object now belong to it.
  rebind_below(obj);
}

void PhysicsWorld::remove_body(Rigidbody& rb) {
  if (rb.world_ != this) return;
  std::vector<Collider*> carried;
  for (Collider* c : colliders_)
    if (c && c->body_ == &rb) carried.push_back(c);
  for (Collider* c : carried) {
    contacts_.forget(*c);
    if (c->standalone_) {
      remove_standalone(*c);
      std::erase(moving_triggers_, c);
    }
    c->body_ = nullptr;
  }
  rb.colliders_.clear();
  wake_touching(*dispatcher_, rb.body_.get());
  world_->removeRigidBody(rb.body_.get());
  rb.body_.reset();
  rb.compound_.reset();
  rb.empty_.reset();
  rb.world_ = nullptr;
  std::erase(bodies_, &rb);
  // What the body carried goes to the next body above it, or stays as static colliders.
  for (Collider* c : carried) bind_collider(*c);
}

void PhysicsWorld::rebuild_body(Rigidbody& rb) {
  btRigidBody& b = *rb.body_;
  wake_touching(*dispatcher_, &b);
  world_->removeRigidBody(&b);
  auto compound = std::make_unique<btCompoundShape>(false, int(rb.colliders_.size()));
  const WorldPose body = world_pose(rb.object());
  const quat to_body = glm::inverse(body.rotation);
  for (Collider* c : rb.colliders_) {
    const WorldPose w = world_pose(c->object());
    const vec3 at = w.position + w.rotation * (w.scale * c->center + c->offset_);
    compound->addChildShape(to_bt(to_body * (at - body.position), to_body * w.rotation), c->shape_.get());
  }
  btCollisionShape* shape = rb.colliders_.empty() ? rb.empty_.get() : static_cast<btCollisionShape*>(compound.get());
  b.setCollisionShape(shape);
  rb.compound_ = std::move(compound);
  if (!rb.isKinematic) {
    btVector3 inertia(0, 0, 0);
    if (!rb.colliders_.empty()) shape->calculateLocalInertia(rb.mass, inertia);
    b.setMassProps(rb.mass, inertia);
    b.updateInertiaTensor();
  }
  world_->addRigidBody(&b, rb.isKinematic ? kKinematicGroup : kDynamicGroup,
                       rb.isKinematic ? kKinematicMask : kDynamicMask);
}

Rigidbody* PhysicsWorld::owner_body(const GameObject& o) const {
  for (const GameObject* p = &o; p; p = p->parent()) {
    for (const auto& comp : p->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->world_ == this) return rb;
  }
  return nullptr;
}

void PhysicsWorld::rebind_below(GameObject& root) {
  for (Collider* c : colliders_) {
    if (!c || !is_below(c->object(), root) || owner_body(c->object()) == c->body_) continue;
    unbind_collider(*c);
    bind_collider(*c);
  }
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld::add_collider(Collider& c) {
  if (c.world_) return;
  ColliderShape s = c.make_shape(world_pose(c.object()).scale);
  if (!s.shape) return;
  c.shape_ = std::move(s.shape);
  c.offset_ = s.offset;
  c.trigger_ = c.isTrigger;
  c.serial_ = next_serial_++;
  c.world_ = this;
  c.list_index_ = colliders_.size();
  colliders_.push_back(&c);
  bind_collider(c);
}

void PhysicsWorld::remove_collider(Collider& c) {
  if (c.world_ != this) return;
  unbind_collider(c);
  colliders_[c.list_index_] = nullptr;
  if (++holes_ * 2 > colliders_.size()) {
    std::erase(colliders_, nullptr);
    holes_ = 0;
    for (std::size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->list_index_ = i;
  }
  c.shape_.reset();
  c.world_ = nullptr;
}

void PhysicsWorld::bind_collider(Collider& c) {
  Rigidbody* owner = owner_body(c.object());
  c.body_ = owner;
  if (owner && !c.trigger_) {
    owner->colliders_.push_back(&c);
    rebuild_body(*owner);
    return;
  }
  c.standalone_ = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.standalone_;
  o.setCollisionShape(c.shape_.get());
  o.setUserPointer(&c);
  o.setUserIndex(kUserCollider);
  int flags = owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  if (owner) {
    o.setActivationState(DISABLE_DEACTIVATION);
    o.setIgnoreCollisionCheck(owner->body_.get(), true);
  } else {
    o.setActivationState(ISLAND_SLEEPING);
  }
  place_standalone(c, world_pose(c.object()), true);
  int group = kStaticGroup, mask = kStaticMask;
  if (c.trigger_) {
    group = owner ? kMovingTriggerGroup : kStaticTriggerGroup;
    mask = owner ? kMovingTriggerMask : kStaticTriggerMask;
  }
  if (owner) {
    world_->addCollisionObject(&o, group, mask);
    moving_triggers_.push_back(&c);
  } else {
    // Static ones stay out of the world's list of objects and live in its broadphase only:
    // bodies meet them there as before, while Bullet's passes over every listed object each
    // step (boxes, islands, activation) no longer walk thousands of things that never move.
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    o.setBroadphaseHandle(
        broadphase_->createProxy(lo, hi, o.getCollisionShape()->getShapeType(), &o, group, mask, dispatcher_.get()));
  }
}

void PhysicsWorld::remove_standalone(Collider& c) {
  btCollisionObject& o = *c.standalone_;
  if (c.body_) {
    world_->removeCollisionObject(&o);
  } else if (btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
    broadphase_->destroyProxy(proxy, dispatcher_.get());
    o.setBroadphaseHandle(nullptr);
  }
  c.standalone_.reset();
}

void PhysicsWorld::unbind_collider(Collider& c) {
  contacts_.forget(c);
  if (c.standalone_) {
    wake_touching(*dispatcher_, c.standalone_.get());
    remove_standalone(c);
    std::erase(moving_triggers_, &c);
  } else if (Rigidbody* rb = c.body_) {
    std::erase(rb->colliders_, &c);
    rebuild_body(*rb);
  }
  c.body_ = nullptr;
}

void PhysicsWorld::place_standalone(Collider& c, const WorldPose& w, bool force) {
  const vec3 at = w.position + w.rotation * (w.scale * c.center + c.offset_);
  if (!force && at == c.placed_position_ && w.rotation == c.placed_rotation_) return;
  c.placed_position_ = at;
  c.placed_rotation_ = w.rotation;
  btCollisionObject& o = *c.standalone_;
  o.setWorldTransform(to_bt(at, w.rotation));
  o.setInterpolationWorldTransform(o.getWorldTransform());
  if (o.getBroadphaseHandle()) world_->updateSingleAabb(&o);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::step(float dt) {
  before_step();
  world_->stepSimulation(dt, 0, dt);
  after_step();
  gather_contacts();
  dispatch();
}

void PhysicsWorld::before_step() {
  for (Rigidbody* rb : bodies_) {
    btRigidBody& b = *rb->body_;
    Transform& t = rb->object().transform();
    if (rb->isKinematic) {
      const WorldPose w = world_pose(rb->object());
      b.setWorldTransform(to_bt(w.position, w.rotation));
      rb->rotation_ = w.rotation;
    } else if (t.local_position != rb->written_position_ || t.local_rotation != rb->written_rotation_) {
      // Game code placed the object: the body jumps there.
      const WorldPose w = world_pose(rb->object());
      b.setWorldTransform(to_bt(w.position, w.rotation));
      b.setInterpolationWorldTransform(b.getWorldTransform());
      b.activate(true);
      rb->rotation_ = w.rotation;
      rb->written_position_ = t.local_position;
      rb->written_rotation_ = t.local_rotation;
    }
    if (rb->has_pending_rotation_) {
      btTransform tr = b.getWorldTransform();
      tr.setRotation(to_bt(rb->pending_rotation_));
      b.setWorldTransform(tr);
      rb->rotation_ = rb->pending_rotation_;
      b.activate(true);
      rb->has_pending_rotation_ = false;
    }
    if (rb->pending_velocity_change_ != vec3(0.0f)) {
      b.activate(true);
      b.setLinearVelocity(b.getLinearVelocity() + to_bt(rb->pending_velocity_change_));
      rb->pending_velocity_change_ = vec3(0.0f);
    }
  }
  // Static colliders were placed when they entered the world; only triggers carried by a body
  // follow their objects.
  for (Collider* c : moving_triggers_) place_standalone(*c, world_pose(c->object()), false);
}

void PhysicsWorld::after_step() {
  for (Rigidbody* rb : bodies_) {
    if (rb->isKinematic) continue;
    const btTransform& tr = rb->body_->getWorldTransform();
    GameObject& obj = rb->object();
    rb->rotation_ = to_quat(tr.getRotation());
    set_world_pose(obj, to_vec3(tr.getOrigin()), rb->rotation_);
    rb->written_position_ = obj.transform().local_position;
    rb->written_rotation_ = obj.transform().local_rotation;
  }
}

void PhysicsWorld::gather_contacts() {
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    if (m->getNumContacts() > 0) gather_manifold(*m);
  }
  contacts_.finish();
}

void PhysicsWorld::gather_manifold(const btPersistentManifold& m) {
  Collider* last_a = nullptr;
  Collider* last_b = nullptr;
  for (int k = 0; k < m.getNumContacts(); ++k) {
    // A compound's points name the child shape that touched.
    const btManifoldPoint& pt = m.getContactPoint(k);
    Collider* a = collider_of(m.getBody0(), pt.m_index0);
    Collider* b = collider_of(m.getBody1(), pt.m_index1);
    if (!a || !b || (a == last_a && b == last_b)) continue;
    last_a = a;
    last_b = b;
    contacts_.touch(*a, *b);
  }
}

void PhysicsWorld::dispatch() {
  const std::vector<ContactEvent>& events = contacts_.events();
  for (const ContactEvent& e : events) {
    GameObject& receiver = *e.receiver;
    GameObject& other = *e.other;
    // Handlers may add components to the receiver; walk by index.
    for (std::size_t i = 0; i < receiver.components().size(); ++i) {
      if (engine_.batch_interrupted()) return;
      if (!live(receiver) || !live(other)) break;
      Component& comp = *receiver.components()[i];
      if (!comp.enabled()) continue;
      switch (e.call) {
        case ContactCall::ContactBegin:
          comp.on_contact_begin(other);
          break;
        case ContactCall::ContactEnd:
          comp.on_contact_end(other);
          break;
        case ContactCall::TriggerEnter:
          comp.on_trigger_enter(other);
          break;
        case ContactCall::TriggerExit:
          comp.on_trigger_exit(other);
          break;
      }
    }
    if (engine_.batch_interrupted()) return;
  }
}

// ---------------------------------------------------------------- queries

std::vector<const btCollisionObject*> PhysicsWorld::static_objects() const {
  std::vector<const btCollisionObject*> out;
  for (const Collider* c : colliders_)
    if (c && c->standalone_ && !c->body_) out.push_back(c->standalone_.get());
  return out;
}

std::optional<RayHit> PhysicsWorld::raycast(vec3 from, vec3 to) const {
  btCollisionWorld::ClosestRayResultCallback cb(to_bt(from), to_bt(to));
  cb.m_collisionFilterGroup = kAllGroups;
  cb.m_collisionFilterMask = kDynamicGroup | kStaticGroup | kKinematicGroup;
  world_->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
  if (!cb.hasHit()) return std::nullopt;
  RayHit hit;
  hit.point = to_vec3(cb.m_hitPointWorld);
  hit.normal = to_vec3(cb.m_hitNormalWorld);
  const btCollisionObject* o = cb.m_collisionObject;
  if (o->getUserIndex() == kUserCollider)
    hit.object = &static_cast<Collider*>(o->getUserPointer())->object();
  else if (o->getUserIndex() == kUserBody)
    hit.object = &static_cast<Rigidbody*>(o->getUserPointer())->object();
  return hit;
}

}  // namespace rc
