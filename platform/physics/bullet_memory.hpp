#pragma once
// Bullet's memory comes from the engine's BlockPool: the shapes, collision objects, broadphase
// nodes and contact algorithms made and unmade while a scene plays (a checkpoint ring entering
// and leaving the world, pairs of objects meeting) reuse the blocks of those that went before
// instead of asking the heap. PhysicsWorld installs it before main runs (a class-wide constant
// initialised by install()), so every Bullet block of the process is taken and given back by the
// same allocator. Bullet runs on the game thread; a block freed on another thread simply joins
// that thread's lists.
namespace rc {

class BulletMemory {
 public:
  // Routes Bullet's allocations to the pool; call before Bullet allocates anything.
  static bool install();
};

}  // namespace rc
