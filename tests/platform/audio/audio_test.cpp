// The sound output on the null (loopback) device: clips, sources, pitch reaching OpenAL and
// one-shot sound objects, with time driven only through Engine::frame.
#include <AL/al.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/audio/audio_components.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/wav_file.hpp"
#include "tests/platform/engine/engine_fixture.hpp"

namespace rc::test {
namespace {

const std::filesystem::path kSounds = std::filesystem::path(RC_SOURCE_DIR) / "content" / "sounds";

class AudioTest : public EngineTest {
 protected:
  AudioTest() { register_audio_components(registry); }

  AudioDevice& open_device() {
    device = AudioDevice::open(engine(), AudioOutput::Mixed);
    EXPECT_TRUE(device);
    // Every clip the game ships loads.
    int shipped = 0;
    for (const auto& f : std::filesystem::directory_iterator(kSounds)) shipped += f.path().extension() == ".wav";
    EXPECT_EQ(device->load_clips(kSounds), shipped);
    return *device;
  }
  AudioSource* source(const char* name) {
    GameObject* o = engine().find(name);
    return o ? o->get_component<AudioSource>() : nullptr;
  }
  static float al_float(unsigned source, ALenum what) {
    ALfloat v = -1;
    alGetSourcef(source, what, &v);
    return v;
  }
  // Louder than the mixer's dither noise.
  static bool any_sound(std::span<const std::int16_t> mix) {
    return std::any_of(mix.begin(), mix.end(), [](std::int16_t s) { return std::abs(s) > 64; });
  }

  std::unique_ptr<AudioDevice> device;  // after the engine, so it closes first
};

TEST_F(AudioTest, NullOutputOpensAsAServiceAndWithdrawsOnClose) {
  AudioDevice& d = open_device();
  EXPECT_TRUE(d.null_output());
  EXPECT_EQ(engine().find_service<AudioDevice>(), &d);
  EXPECT_NE(d.clip_buffer("motor-loop"), 0u);
  EXPECT_NE(d.clip_buffer("beep-correct"), 0u);
  EXPECT_EQ(d.clip_buffer("no-such-clip"), 0u);
  device.reset();
  EXPECT_EQ(engine().find_service<AudioDevice>(), nullptr);
  frames(2);  // no listener left behind
}

// Asking for a speaker where there is none (CI, containers) still gives a working device.
TEST_F(AudioTest, SpeakerRequestWithoutSoundHardwareStillOpens) {
  device = AudioDevice::open(engine(), AudioOutput::Speaker);
  ASSERT_TRUE(device);
  ASSERT_TRUE(device->load_clip("beep", kSounds / "beep-wrong.wav"));
  add_scene("S", R"({"objects": [{"name": "B", "components": [{"type": "AudioSource", "clip": "beep"}]}]})");
  ASSERT_TRUE(engine().load_scene_now("S"));
  engine().run_safe_point();
  EXPECT_TRUE(source("B")->is_playing());
  frames(2);
}

TEST_F(AudioTest, PitchVolumeAndLoopReachOpenAL) {
  open_device();
  add_scene("S", R"({"objects": [{"name": "Motor", "components": [
      {"type": "AudioSource", "clip": "motor-loop", "loop": true, "volume": 0.5, "pitch": 1.5}]}]})");
  ASSERT_TRUE(engine().load_scene_now("S"));
  engine().run_safe_point();
  AudioSource* s = source("Motor");
  ASSERT_TRUE(s && s->al_source());
  EXPECT_FLOAT_EQ(al_float(s->al_source(), AL_PITCH), 1.5f);
  EXPECT_FLOAT_EQ(al_float(s->al_source(), AL_GAIN), 0.5f);

  s->set_pitch(0.65f);
  EXPECT_FLOAT_EQ(al_float(s->al_source(), AL_PITCH), 0.65f);
  EXPECT_FLOAT_EQ(s->pitch(), 0.65f);
  s->set_pitch(-1.0f);  // kept as given, played as standing still
  EXPECT_FLOAT_EQ(al_float(s->al_source(), AL_PITCH), 0.0f);
  s->set_pitch(1.0f);

  frames(100);  // two seconds: the half-second loop keeps going and is heard
  EXPECT_TRUE(s->is_playing());
  EXPECT_TRUE(any_sound(device->last_mix()));

  engine().find("Motor")->set_active(false);
  EXPECT_FALSE(s->is_playing());
}

// A one-shot beep removes its object when it has played; a higher pitch plays it faster.
TEST_F(AudioTest, OneShotBeepGoesWhenSilentSoonerAtHigherPitch) {
  open_device();
  add_scene("S", R"({"objects": [
      {"name": "Normal", "components": [{"type": "AudioSource", "clip": "beep-correct"}, {"type": "DestroyWhenSilent"}]},
      {"name": "Fast", "components": [{"type": "AudioSource", "clip": "beep-correct", "pitch": 2},
                                      {"type": "DestroyWhenSilent"}]}]})");
  ASSERT_TRUE(engine().load_scene_now("S"));
  engine().run_safe_point();
  frames(5);  // 0.1 s
  EXPECT_TRUE(engine().find("Normal") && engine().find("Fast"));
  EXPECT_TRUE(any_sound(device->last_mix()));
  frames(5);  // 0.2 s: the 0.27 s beep at double speed is over
  EXPECT_TRUE(engine().find("Normal"));
  EXPECT_FALSE(engine().find("Fast"));
  frames(10);
  EXPECT_FALSE(engine().find("Normal"));
  EXPECT_FALSE(any_sound(device->last_mix()));
}

// Headless runs: nothing is mixed, yet a one-shot sound ends when its clip would have, sooner at
// a higher pitch, and a loop plays on.
TEST_F(AudioTest, SilentOutputEndsOneShotsByTimeAndMixesNothing) {
  device = AudioDevice::open(engine(), AudioOutput::Silent);
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->null_output());
  device->load_clips(kSounds);
  EXPECT_NEAR(device->clip_seconds("beep-correct"), 0.27, 0.02);
  add_scene("S", R"({"objects": [
      {"name": "Normal", "components": [{"type": "AudioSource", "clip": "beep-correct"}, {"type": "DestroyWhenSilent"}]},
      {"name": "Fast", "components": [{"type": "AudioSource", "clip": "beep-correct", "pitch": 2},
                                      {"type": "DestroyWhenSilent"}]},
      {"name": "Motor", "components": [{"type": "AudioSource", "clip": "motor-loop", "loop": true}]}]})");
  ASSERT_TRUE(engine().load_scene_now("S"));
  engine().run_safe_point();
  frames(5);  // 0.1 s
  EXPECT_TRUE(engine().find("Normal") && engine().find("Fast"));
  EXPECT_TRUE(device->last_mix().empty());
  frames(5);  // 0.2 s
  EXPECT_TRUE(engine().find("Normal"));
  EXPECT_FALSE(engine().find("Fast"));
  frames(10);
  EXPECT_FALSE(engine().find("Normal"));
  AudioSource* motor = source("Motor");
  ASSERT_TRUE(motor);
  EXPECT_TRUE(motor->is_playing());
  motor->object().set_active(false);
  EXPECT_FALSE(motor->is_playing());
}

// The Silent output keeps its sources' state without OpenAL: each sound ends when the mixed one
// does (within a frame), playing again restarts it, and a missing clip plays nothing.
TEST_F(AudioTest, SilentSourcesEndWhenMixedOnesDo) {
  const char* scene = R"({"objects": [
      {"name": "Beep", "components": [{"type": "AudioSource", "clip": "beep-correct"}]},
      {"name": "Fast", "components": [{"type": "AudioSource", "clip": "beep-correct", "pitch": 2}]},
      {"name": "Missing", "components": [{"type": "AudioSource", "clip": "nope", "loop": true}]},
      {"name": "Motor", "components": [{"type": "AudioSource", "clip": "motor-loop", "loop": true}]}]})";
  const char* names[] = {"Beep", "Fast", "Missing", "Motor"};
  // The frame at which each source was first found silent, -1 when it still played after 1 s.
  const auto ends = [&](AudioOutput output, const char* scene_name) {
    device.reset();
    device = AudioDevice::open(engine(), output);
    device->load_clips(kSounds);
    add_scene(scene_name, scene);
    EXPECT_TRUE(engine().load_scene_now(scene_name));
    engine().run_safe_point();
    std::vector<int> end(std::size(names), -1);
    for (int f = 0; f < 50; ++f) {
      if (f == 5) source("Beep")->play();
      for (std::size_t i = 0; i < end.size(); ++i)
        if (end[i] < 0 && !source(names[i])->is_playing()) end[i] = f;
      frames(1);
    }
    return end;
  };
  const std::vector<int> silent = ends(AudioOutput::Silent, "A"), mixed = ends(AudioOutput::Mixed, "B");
  for (std::size_t i = 0; i < silent.size(); ++i) EXPECT_NEAR(silent[i], mixed[i], 1) << names[i];
  EXPECT_EQ(silent[2], 0);
  EXPECT_EQ(silent[3], -1);
  EXPECT_GT(silent[0], 5 + silent[1]);  // played again at frame 5: it ends a whole clip later
}

// The shipped beep resources, created as the game creates them: heard, then gone.
TEST_F(AudioTest, BeepResourcesPlayOnceAndRemoveThemselves) {
  open_device();
  for (const char* name : {"beep-correct", "beep-wrong"}) {
    SCOPED_TRACE(name);
    std::ifstream f(std::string(RC_SOURCE_DIR) + "/content/resources/" + name + ".json");
    std::stringstream text;
    text << f.rdbuf();
    add_template(name, text.str());
    GameObject* beep = engine().instantiate(*resources.find(name));
    ASSERT_TRUE(beep);
    frames(2);
    ASSERT_TRUE(engine().find(name));
    EXPECT_TRUE(any_sound(device->last_mix()));
    frames(50);
    EXPECT_FALSE(engine().find(name));
  }
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(AudioTest, MissingClipIsLoggedAndStaysSilent) {
  open_device();
  add_scene("S", R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "nope"}]}]})");
  ASSERT_TRUE(engine().load_scene_now("S"));
  engine().run_safe_point();
  frames(2);
  EXPECT_TRUE(log.contains("AudioSource on \"A\": no sound clip \"nope\""));
  EXPECT_FALSE(source("A")->is_playing());
}

TEST_F(AudioTest, BrokenOrMissingFilesAreLoggedNotLoaded) {
  AudioDevice& d = open_device();
  const auto broken = std::filesystem::path(RC_BINARY_DIR) / "broken.wav";
  std::ofstream(broken) << "RIFF but not really";
  EXPECT_FALSE(d.load_clip("broken", broken));
  EXPECT_FALSE(d.load_clip("gone", "/nonexistent/gone.wav"));
  EXPECT_EQ(d.load_clips("/nonexistent"), 0);
  EXPECT_EQ(d.clip_buffer("broken"), 0u);
  int errors = 0;
  for (const auto& e : log.entries()) errors += e.level == LogLevel::Error;
  EXPECT_EQ(errors, 3);
}

// A 16-bit mono WAV at 8 kHz whose data chunk claims `declared` bytes and holds `data`.
std::string wav_bytes(std::uint32_t declared, const std::string& data) {
  const auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  const auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const std::string fmt = "fmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16);
  return "RIFF" + u32(std::uint32_t(4 + fmt.size() + 8 + data.size())) + "WAVE" + fmt + "data" + u32(declared) + data;
}

TEST(WavFileTest, EmptyAndTruncatedDataChunksAreHandled) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t samples;  // 0: refused
  };
  const std::string two_samples("\x01\x00\x02\x00", 4);
  const Case cases[] = {
      // An empty chunk handed a null pointer to memcpy.
      {"empty data chunk", wav_bytes(0, ""), 0},
      {"chunk longer than the file", wav_bytes(1000, two_samples), 2},
      {"chunk ending inside a sample", wav_bytes(5, two_samples + "\x03"), 2},
      {"a single byte", wav_bytes(1, "\x03"), 0},
      {"whole", wav_bytes(4, two_samples), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = std::filesystem::path(RC_BINARY_DIR) / "case.wav";
    std::ofstream(path, std::ios::binary) << c.bytes;
    std::string error;
    const auto clip = read_wav(path, error);
    if (c.samples == 0) {
      EXPECT_FALSE(clip);
      EXPECT_FALSE(error.empty());
    } else {
      ASSERT_TRUE(clip) << error;
      EXPECT_EQ(clip->samples.size(), c.samples);
    }
  }
}

// A WAV of any layout: `tag` 1 integer PCM, 3 float, 0xFFFE the extensible header naming one.
std::string wav_of(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits, const std::string& data) {
  const auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  const auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const std::uint16_t align = std::uint16_t(channels * bits / 8);
  std::string body = u16(tag) + u16(channels) + u32(22050) + u32(22050u * align) + u16(align) + u16(bits);
  if (tag == 0xFFFE) body += u16(22) + u16(bits) + u32(0) + u16(3) + std::string(14, '\x01');
  // An odd-sized chunk before the samples, padded as RIFF pads it.
  const std::string fmt = "fmt " + u32(std::uint32_t(body.size())) + body + "LIST" + u32(3) + "abc" + '\0';
  return "RIFF" + u32(std::uint32_t(4 + fmt.size() + 8 + data.size())) + "WAVE" + fmt + "data" +
         u32(std::uint32_t(data.size())) + data;
}

TEST(WavFileTest, SampleFormatsBecomeSixteenBitsOfAtMostTwoChannels) {
  struct Case {
    const char* name;
    std::string bytes;
    int channels;                       // 0: refused
    std::vector<std::int16_t> samples;  // as OpenAL gets them
  };
  const auto f32 = [](float v) {
    std::string b(4, '\0');
    std::memcpy(b.data(), &v, 4);
    return b;
  };
  const Case cases[] = {
      {"8-bit, unsigned", wav_of(1, 1, 8, std::string("\x00\x80\xff", 3)), 1, {-32768, 0, 32512}},
      {"24-bit stereo", wav_of(1, 2, 24, std::string("\x00\x00\x80\xff\xff\x7f", 6)), 2, {-32768, 32767}},
      {"32-bit float, clamped", wav_of(3, 1, 32, f32(0.5f) + f32(-2.0f)), 1, {16384, -32767}},
      {"extensible float", wav_of(0xFFFE, 1, 32, f32(1.0f)), 1, {32767}},
      {"four channels keep the front two",
       wav_of(1, 4, 16, std::string("\x01\x00\x02\x00\x03\x00\x04\x00", 8)),
       2,
       {1, 2}},
      {"ADPCM", wav_of(2, 1, 4, "\x11\x22"), 0, {}},
      {"not RIFF", "RIFX" + wav_of(1, 1, 16, "\x01\x00").substr(4), 0, {}},
      {"no format chunk", std::string("RIFF\x0c\0\0\0WAVEdata\x02\0\0\0\x01\0", 22), 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto clip = read_wav_bytes(c.bytes, error);
    if (c.channels == 0) {
      EXPECT_FALSE(clip);
      EXPECT_FALSE(error.empty());
      continue;
    }
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels, c.channels);
    EXPECT_EQ(clip->rate, 22050);
    EXPECT_EQ(clip->samples, c.samples);
  }
}

// Without a device (no audio installed) sources keep their settings and one-shots go at once.
TEST_F(AudioTest, WithoutADeviceSourcesAreSilent) {
  add_scene("S", R"({"objects": [{"name": "Beep", "components": [
      {"type": "AudioSource", "clip": "beep-wrong", "pitch": 1.2}, {"type": "DestroyWhenSilent"}]}]})");
  ASSERT_TRUE(engine().load_scene_now("S"));
  engine().run_safe_point();
  AudioSource* s = source("Beep");
  ASSERT_TRUE(s);
  EXPECT_FLOAT_EQ(s->pitch(), 1.2f);
  EXPECT_FALSE(s->is_playing());
  EXPECT_EQ(s->al_source(), 0u);
  frames(1);
  EXPECT_FALSE(engine().find("Beep"));
}

// Closing the device before the scene ends leaves sources silent, not dangling.
TEST_F(AudioTest, DeviceClosingFirstSilencesLiveSources) {
  open_device();
  add_scene("S", R"({"objects": [{"name": "Motor", "components": [
      {"type": "AudioSource", "clip": "motor-loop", "loop": true}]}]})");
  ASSERT_TRUE(engine().load_scene_now("S"));
  engine().run_safe_point();
  device.reset();
  AudioSource* s = source("Motor");
  EXPECT_EQ(s->al_source(), 0u);
  s->set_pitch(2.0f);
  s->play();
  EXPECT_FALSE(s->is_playing());
}

}  // namespace
}  // namespace rc::test
