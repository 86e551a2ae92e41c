/*
 * Ties each flight component type to the text name it is registered under, in one function that
 * fills the registry its caller passes in.
 */
#include "flight/flight_components.hpp"

#include "flight/airplane_ui.hpp"
#include "flight/camera_cycle.hpp"
#include "flight/camera_start_pose.hpp"
#include "flight/camera_touchpad.hpp"
#include "flight/face_towards.hpp"
#include "flight/ground_view_camera.hpp"
#include "flight/left_handed_layout.hpp"
#include "flight/motor_sound.hpp"
#include "flight/player_camera.hpp"
#include "flight/random_initial_rotation.hpp"
#include "flight/rc_joystick.hpp"
#include "flight/rc_motor.hpp"
#include "flight/rc_throttle.hpp"
#include "flight/rc_toy.hpp"
#include "flight/rotator.hpp"

namespace rc {

void register_flight_components(ComponentRegistry& registry) {
  // The name is a literal separate from the type, so renaming a class does not change the name it
  // is registered under. A new flight component needs its own line here, and its header above,
  // before this function registers it. FlightFigures has no line because it is a plain struct, not
  // a Component.
  registry.add<RCJoystick>("RCJoystick");
  registry.add<RCThrottle>("RCThrottle");
  registry.add<RCToy>("RCToy");
  registry.add<LeftHandedLayout>("LeftHandedLayout");
  registry.add<PlayerCamera>("PlayerCamera");
  registry.add<CameraStartPose>("CameraStartPose");
  registry.add<CameraTouchpad>("CameraTouchpad");
  registry.add<AirplaneUI>("AirplaneUI");
  registry.add<CameraCycle>("CameraCycle");
  registry.add<GroundViewCamera>("GroundViewCamera");
  registry.add<FaceTowards>("FaceTowards");
  registry.add<MotorSound>("MotorSound");
  registry.add<RCMotor>("RCMotor");
  registry.add<Rotator>("Rotator");
  registry.add<RandomInitialRotation>("RandomInitialRotation");
}

}  // namespace rc
