/*
 * Reaches the engine and transform through the owning object, so object_ must be set before these
 * calls.
 */
#include "platform/engine/component.hpp"

#include "platform/engine/engine.hpp"

namespace rc {

Component::~Component() {
  for (SlotBase* s : slots_) s->release(this);
}

Engine& Component::engine() const { return object_->engine(); }
Transform& Component::transform() const { return object_->transform(); }

// typeid of the dereferenced object gives its most derived class, not Component.
const std::string& Component::type_name() const { return engine().registry().name_of(std::type_index(typeid(*this))); }

void Component::start_routine(Routine r) { engine().start_routine(*this, std::move(r)); }
void Component::stop_routines() { engine().stop_routines(*this); }

}  // namespace rc
