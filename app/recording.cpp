/*
 * Turns a Recording into one string of bytes and back. RecordingWriter puts the header down when
 * it is built, then appends frames and calls through the put_ helpers; finish() adds the end tag
 * and the hash. Reader takes the bytes apart in the same order, so put_call and read_call, and
 * likewise put_header and the start of decode_recording, have to change together. Decoding refuses
 * a wrong format, version or hash before it reads the settings, the save or the frames.
 */
#include "app/recording.hpp"

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/input/input.hpp"

namespace rc {

namespace {

constexpr char kMagic[8] = {'R', 'C', 'F', 'L', 'R', 'E', 'C', '\0'};
constexpr std::uintmax_t kMaxRecordingBytes = std::uintmax_t(256) << 20;
// Record tags after the header; an input call's tag is its kind.
constexpr std::uint8_t kFrameSameDt = 0xF0;
// Followed by the eight bytes of the new length, where kFrameSameDt stands alone. The three tags
// have to stay above the highest input kind, since one byte tells them all apart.
constexpr std::uint8_t kFrameNewDt = 0xF1;
constexpr std::uint8_t kEnd = 0xFF;

// The cast to an unsigned byte keeps the hash the same where char is signed: 0x80 would otherwise
// be sign-extended to 64 bits before the xor.
std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : bytes) h = (h ^ std::uint8_t(c)) * 0x100000001b3ull;
  return h;
}

void put_u8(std::string& out, std::uint8_t v) { out.push_back(char(v)); }
void put_u64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
// Zero still takes one byte.
void put_varint(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(char((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(char(v));
}
void put_f32(std::string& out, float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(char((bits >> (8 * i)) & 0xFF));
}
void put_str(std::string& out, const std::string& s) {
  put_varint(out, s.size());
  out += s;
}

void put_call(std::string& out, const InputCall& c) {
  put_u8(out, std::uint8_t(c.kind));
  switch (c.kind) {
    case InputCall::Kind::Pointer:
      put_varint(out, std::uint32_t(c.id));
      put_u8(out, c.phase);
      put_f32(out, c.at.x);
      put_f32(out, c.at.y);
      break;
    case InputCall::Kind::Axis:
    case InputCall::Kind::DeviceAxis:
      put_str(out, c.text);
      put_f32(out, c.at.x);
      break;
    case InputCall::Kind::Key:
      put_u8(out, std::uint8_t(c.id));
      put_u8(out, c.phase);
      break;
    case InputCall::Kind::Text:
      put_str(out, c.text);
      break;
    case InputCall::Kind::UiKey:
      put_u8(out, std::uint8_t(c.id));
      break;
    case InputCall::Kind::Wheel:
      put_f32(out, c.at.x);
      break;
    case InputCall::Kind::FocusLost:
      break;
    case InputCall::Kind::ScreenSize:
      put_f32(out, c.at.x);
      put_f32(out, c.at.y);
      break;
    case InputCall::Kind::Click:
    case InputCall::Kind::Invoke:
      put_str(out, c.text);
      break;
  }
}

// Reads the bytes in order; every read past the end marks the reader failed.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  std::size_t left() const { return bytes_.size() - at_; }
  std::uint8_t u8() { return need(1) ? std::uint8_t(bytes_[at_++]) : 0; }
  std::uint16_t u16() {
    // Read in a statement of its own, because the two operands of | may be evaluated in either
    // order.
    const std::uint16_t lo = u8();
    return std::uint16_t(lo | (u8() << 8));
  }
  std::uint64_t u64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(u8()) << (8 * i);
    return v;
  }
  // Takes at most ten bytes, at shifts 0 to 63; a tenth that still asks for more marks the reader
  // failed. Past the end u8() gives 0, which ends the number, so the caller has to look at ok()
  // before using the value.
  std::uint64_t varint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64 && ok_; shift += 7) {
      const std::uint8_t b = u8();
      v |= std::uint64_t(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    ok_ = false;
    return 0;
  }
  float f32() {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= std::uint32_t(u8()) << (8 * i);
    return std::bit_cast<float>(bits);
  }
  std::string str() {
    const std::uint64_t n = varint();
    // The length is compared with what is left, not added to at_ first, so a huge one cannot wrap
    // round.
    if (!ok_ || n > left()) {
      ok_ = false;
      return {};
    }
    std::string s(bytes_.substr(at_, n));
    at_ += n;
    return s;
  }
  // A count of items of at least one byte each, which the rest of the bytes must be able to hold.
  std::uint64_t count() {
    const std::uint64_t n = varint();
    if (n > left()) ok_ = false;
    return ok_ ? n : 0;
  }
  void fail() { ok_ = false; }

 private:
  // Failure is sticky: from then on reads yield zeros and at_ stays put, so a caller can read
  // several fields and check ok() once.
  bool need(std::size_t n) {
    if (ok_ && left() >= n) return true;
    ok_ = false;
    return false;
  }
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// False means a value out of range or an unknown kind. Running off the end shows only in in.ok(),
// so the caller checks both.
bool read_call(Reader& in, InputCall::Kind kind, InputCall& c) {
  c.kind = kind;
  switch (kind) {
    case InputCall::Kind::Pointer: {
      const std::uint64_t id = in.varint();
      c.id = int(id);
      c.phase = in.u8();
      c.at.x = in.f32();
      c.at.y = in.f32();
      // Tested on the 64-bit id: 0x100000001 would pass as 1 once narrowed to int.
      return id <= 0x7FFFFFFF && c.phase <= 2;
    }
    case InputCall::Kind::Axis:
    case InputCall::Kind::DeviceAxis:
      c.text = in.str();
      c.at.x = in.f32();
      return true;
    case InputCall::Kind::Key:
      c.id = in.u8();
      c.phase = in.u8();
      return c.id <= int(Key::S) && c.phase <= 1;
    case InputCall::Kind::Text:
      c.text = in.str();
      return true;
    case InputCall::Kind::UiKey:
      c.id = in.u8();
      return c.id <= int(UiKey::Escape);
    case InputCall::Kind::Wheel:
      c.at.x = in.f32();
      return true;
    case InputCall::Kind::FocusLost:
      return true;
    case InputCall::Kind::ScreenSize:
      c.at.x = in.f32();
      c.at.y = in.f32();
      return true;
    case InputCall::Kind::Click:
    case InputCall::Kind::Invoke:
      c.text = in.str();
      return true;
  }
  return false;
}

void put_header(std::string& out, const Recording& r) {
  out.append(kMagic, sizeof kMagic);
  put_u8(out, Recording::kFormat & 0xFF);
  put_u8(out, Recording::kFormat >> 8);
  put_str(out, r.game_version);
  put_u64(out, r.seed);
  put_str(out, r.scene);
  put_u8(out, r.dev ? 1 : 0);
  put_varint(out, r.settings.size());
  for (const auto& [k, v] : r.settings) {
    put_str(out, k);
    put_str(out, v);
  }
  put_varint(out, r.save.size());
  for (const PrefEntry& e : r.save) {
    put_str(out, e.key);
    put_u8(out, e.kind == PrefKind::Int ? 0 : 1);
    put_str(out, e.value);
  }
}

}  // namespace

RecordingWriter::RecordingWriter(const Recording& header) {
  // A flight of a few minutes fits without growing the buffer mid-flight.
  bytes_.reserve(std::size_t(1) << 20);
  put_header(bytes_, header);
}

// The length is compared exactly, as playback needs the same bits. dt_ starts at -1, so the first
// frame writes its length: three frames of 0.02 take 9 + 1 + 1 bytes.
void RecordingWriter::begin_frame(double dt) {
  ++frames_;
  if (dt == dt_) {
    put_u8(bytes_, kFrameSameDt);
    return;
  }
  dt_ = dt;
  put_u8(bytes_, kFrameNewDt);
  put_u64(bytes_, std::bit_cast<std::uint64_t>(dt));
}

void RecordingWriter::add(const InputCall& call) { put_call(bytes_, call); }

std::string RecordingWriter::finish() const {
  std::string out = bytes_;
  put_u8(out, kEnd);
  // The hash covers the end tag too, and is taken before its own eight bytes are appended.
  put_u64(out, fnv1a(out));
  return out;
}

std::string encode_recording(const Recording& r) {
  RecordingWriter w(r);
  for (const InputCall& c : r.before_start) w.add(c);
  for (const RecordedFrame& f : r.frames) {
    w.begin_frame(f.dt);
    for (const InputCall& c : f.calls) w.add(c);
  }
  return w.finish();
}

// Clears `out` first and fills it while reading, so after a false result it may hold part of a
// recording.
bool decode_recording(const std::string& bytes, Recording& out, std::string& why) {
  out = Recording();
  if (bytes.size() < sizeof kMagic + 2 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    why = "not a flight recording";
    return false;
  }
  Reader in(bytes);
  for (std::size_t i = 0; i < sizeof kMagic; ++i) in.u8();
  if (const std::uint16_t format = in.u16(); format != Recording::kFormat) {
    why = "a recording of format " + std::to_string(format) + "; this game plays format " +
          std::to_string(Recording::kFormat);
    return false;
  }
  out.game_version = in.str();
  if (!in.ok()) {
    why = "the recording is cut short";
    return false;
  }
  // Compared before the hash, so a recording from another version is refused with this reason even
  // when it is damaged as well.
  if (out.game_version != RCFLIGHT_VERSION) {
    why = "recorded by rcflight " + out.game_version + ", not by this version (" RCFLIGHT_VERSION ")";
    return false;
  }
  // The hash first: a damaged recording is refused whole, never played partly.
  if (bytes.size() < sizeof kMagic + 2 + 9 || fnv1a(std::string_view(bytes).substr(0, bytes.size() - 8)) !=
                                                  Reader(std::string_view(bytes).substr(bytes.size() - 8)).u64()) {
    why = "the recording is damaged or cut short";
    return false;
  }
  // Leaves the hash out, so that left() is 0 right after the end tag.
  Reader body(std::string_view(bytes).substr(0, bytes.size() - 8));
  for (std::size_t i = 0; i < sizeof kMagic + 2; ++i) body.u8();
  body.str();
  out.seed = body.u64();
  out.scene = body.str();
  out.dev = body.u8() != 0;
  for (std::uint64_t n = body.count(); n > 0 && body.ok(); --n) {
    std::string k = body.str();
    out.settings[std::move(k)] = body.str();
  }
  for (std::uint64_t n = body.count(); n > 0 && body.ok(); --n) {
    PrefEntry e;
    e.key = body.str();
    const std::uint8_t kind = body.u8();
    if (kind > 1) body.fail();
    e.kind = kind == 0 ? PrefKind::Int : PrefKind::Text;
    e.value = body.str();
    out.save.push_back(std::move(e));
  }
  bool ended = false;
  while (body.ok() && !ended) {
    const std::uint8_t tag = body.u8();
    if (tag == kEnd) {
      ended = true;
    } else if (tag == kFrameSameDt || tag == kFrameNewDt) {
      RecordedFrame f;
      // A same-length frame with none before it gets -1, which the range check below refuses.
      f.dt =
          tag == kFrameSameDt ? (out.frames.empty() ? -1.0 : out.frames.back().dt) : std::bit_cast<double>(body.u64());
      // Written as a negation so that NaN, for which both comparisons are false, is refused along
      // with zero and lengths above 1.
      if (!(f.dt > 0.0 && f.dt <= 1.0)) body.fail();
      out.frames.push_back(std::move(f));
    } else if (tag <= std::uint8_t(InputCall::Kind::Invoke)) {
      InputCall c;
      if (!read_call(body, InputCall::Kind(tag), c)) body.fail();
      (out.frames.empty() ? out.before_start : out.frames.back().calls).push_back(std::move(c));
    } else {
      body.fail();
    }
  }
  // Catches a stream that ran out, one without its end tag, and one with bytes after that tag.
  if (!body.ok() || !ended || body.left() != 0) {
    why = "the recording is damaged";
    return false;
  }
  return true;
}

bool read_recording(const std::string& path, Recording& out, std::string& why) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    why = "not a file that can be read";
    return false;
  }
  // file_size gives the largest uintmax_t when it fails, so that case is refused here too.
  if (std::filesystem::file_size(path, ec) > kMaxRecordingBytes) {
    why = "larger than any recording (256 MiB)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    why = "it cannot be read";
    return false;
  }
  return decode_recording(bytes, out, why);
}

}  // namespace rc
