/*
 * Ties each guide component class to the name it is registered under, in one function that takes
 * the registry to fill. Each name is spelled exactly like its class.
 */
#include "guide/guide_components.hpp"

#include "guide/airplane_model.hpp"
#include "guide/checkpoint_pointer.hpp"
#include "guide/confetti.hpp"
#include "guide/countdown_ticks.hpp"
#include "guide/countdown_warning.hpp"
#include "guide/demo_flight.hpp"
#include "guide/figure_bar.hpp"
#include "guide/flight_ghost.hpp"
#include "guide/flight_hints.hpp"
#include "guide/flight_readouts.hpp"
#include "guide/flight_record.hpp"
#include "guide/last_flown_mark.hpp"
#include "guide/mission_list.hpp"
#include "guide/mission_list_entry.hpp"
#include "guide/mission_progress.hpp"
#include "guide/mission_result.hpp"
#include "guide/mode_one_label.hpp"
#include "guide/motor_start_cue.hpp"
#include "guide/orbit_camera.hpp"
#include "guide/panel_toggle.hpp"
#include "guide/pause_menu.hpp"
#include "guide/play_mission_label.hpp"
#include "guide/record_flourish.hpp"
#include "guide/remember_airplane.hpp"
#include "guide/replay_controls.hpp"
#include "guide/screen_flash.hpp"
#include "guide/setting_row.hpp"
#include "guide/throttle_gauge.hpp"
#include "guide/watch_replay_button.hpp"
#include "guide/world_backdrop.hpp"

namespace rc {

// A new guide component needs its header included above and a line here. Type names are also
// compared as plain strings, as look_copy.cpp does with "Rotator" and "Rigidbody", so the compiler
// does not notice when a name here and its users drift apart.
void register_guide_components(ComponentRegistry& registry) {
  registry.add<PauseMenu>("PauseMenu");
  registry.add<SettingRow>("SettingRow");
  registry.add<CountdownTicks>("CountdownTicks");
  registry.add<PlayMissionLabel>("PlayMissionLabel");
  registry.add<ModeOneLabel>("ModeOneLabel");
  // FlightRecord::get also adds this one from code, on an object of its own, when no record exists
  // yet.
  registry.add<FlightRecord>("FlightRecord");
  registry.add<MissionProgress>("MissionProgress");
  registry.add<CheckpointPointer>("CheckpointPointer");
  registry.add<FlightReadouts>("FlightReadouts");
  registry.add<ThrottleGauge>("ThrottleGauge");
  registry.add<FlightHints>("FlightHints");
  registry.add<MissionResult>("MissionResult");
  // The row template given to a MissionList must carry a MissionListEntry, the next type here;
  // otherwise the list logs an error and stops making rows.
  registry.add<MissionList>("MissionList");
  registry.add<MissionListEntry>("MissionListEntry");
  registry.add<ScreenFlash>("ScreenFlash");
  registry.add<PanelToggle>("PanelToggle");
  registry.add<CountdownWarning>("CountdownWarning");
  registry.add<MotorStartCue>("MotorStartCue");
  registry.add<RecordFlourish>("RecordFlourish");
  registry.add<Confetti>("Confetti");
  registry.add<WatchReplayButton>("WatchReplayButton");
  registry.add<ReplayControls>("ReplayControls");
  registry.add<WorldBackdrop>("WorldBackdrop");
  registry.add<DemoFlight>("DemoFlight");
  registry.add<OrbitCamera>("OrbitCamera");
  registry.add<AirplaneModel>("AirplaneModel");
  registry.add<FigureBar>("FigureBar");
  // Reads the preference stored under RememberAirplane's key, so these two components have to
  // agree on the airplane names.
  registry.add<LastFlownMark>("LastFlownMark");
  registry.add<RememberAirplane>("RememberAirplane");
  registry.add<FlightGhost>("FlightGhost");
}

}  // namespace rc
