/*
 * Turns a run of the game into a checksummed byte string and back, and drives the engine so that
 * the run can be captured or repeated. Recorder and Player both hang on the engine's frame-start
 * work: one copies the input, focus and screen of each frame out, the other puts them back in. The
 * end state is reduced to one hash, taken by the same function on both sides, so a single
 * differing bit in the hashed state shows as a mismatch. Both sides must set up device, store,
 * screen and seed first, then attach, then install the game and load the first scene.
 */
#include "app/Recording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ads/AdsManager.h"
#include "app/BuildInfo.h"
#include "common/Keys.h"
#include "fish/Points.h"
#include "fish/Stats.h"
#include "match/GameManager.h"
#include "match/TimerIO.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessHost.h"
#include "platform/device/FakeDevice.h"
#include "platform/store/MemoryStore.h"
#include "scenes/Scenes.h"

namespace rb {
namespace {

constexpr char kMagic[8] = {'R', 'B', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Written right after the magic and compared for equality on reading, so a change to the byte
// layout needs a new number here.
constexpr uint32_t kFormat = 1;
// Sanity bounds, so a damaged length cannot ask for gigabytes.
constexpr uint64_t kMaxFrames = 50'000'000;
constexpr uint64_t kMaxString = 1 << 20;
// Checked before the pointer list is resized; the writer does not apply this limit itself.
constexpr uint64_t kMaxPointers = 64;
constexpr uint64_t kMaxStoreValues = 100'000;

// ---------------------------------------------------------------- hashing

struct Fnv {
  uint64_t h = 1469598103934665603ULL;
  // Each byte is xored in and the sum then multiplied, so the same values added in another order
  // give another hash.
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
  }
  // Hashes the raw bytes of the value, so floats are compared bit for bit with no tolerance. Pass
  // only types without padding. A plain char pointer would land here too and hash its address, not
  // its text.
  template <class T>
  void Add(T v) {
    Bytes(&v, sizeof v);
  }
  // The length goes in first so that neighbouring strings cannot run together: "ab" then "c"
  // hashes differently from "a" then "bc".
  void Add(const std::string& s) {
    Add(uint64_t(s.size()));
    Bytes(s.data(), s.size());
  }
  void Add(Vec2 v) {
    Add(v.x);
    Add(v.y);
  }
};

// Table-driven CRC-32, one byte at a time with the low bit first. The table is built on the first
// call and kept for later ones.
uint32_t Crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = table[(c ^ uint8_t(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// ---------------------------------------------------------------- bytes

class Writer {
 public:
  std::string out;
  void U8(uint8_t v) { out.push_back(char(v)); }
  // Writes seven bits per byte, lowest first, with the top bit meaning that more follow. 300
  // becomes AC 02: its low seven bits are 2C, plus the 80 mark, and the remaining 2 ends it.
  void Var(uint64_t v) {
    while (v >= 0x80) {
      U8(uint8_t(v) | 0x80);
      v >>= 7;
    }
    U8(uint8_t(v));
  }
  // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
  // become 0, 1, 2, 3. A plain cast would make -1 take ten bytes.
  void SVar(int64_t v) { Var((uint64_t(v) << 1) ^ uint64_t(v >> 63)); }
  // Bytes go out lowest first by shifting, so the file does not depend on the machine's byte
  // order.
  void Fixed32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(uint8_t(v >> (8 * i)));
  }
  void Fixed64(uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(uint8_t(v >> (8 * i)));
  }
  // Stores the exact bits of the float; a rounded input value could send a replay down another
  // path.
  void F32(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    Fixed32(bits);
  }
  void Str(const std::string& s) {
    Var(s.size());
    out += s;
  }
};

// Reads what Writer writes. A failure sticks: reads past the end give zeros and ok() stays false,
// so callers may read a run of fields and check once, but must check before trusting a count.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  bool ok() const { return ok_; }
  size_t left() const { return b_.size() - at_; }
  uint8_t U8() {
    if (at_ >= b_.size()) return Fail(), 0;
    return uint8_t(b_[at_++]);
  }
  uint64_t Var() {
    uint64_t v = 0;
    // At most ten bytes are read, at shifts 0 to 63. A tenth byte that still asks for more is a
    // failure, not an endless loop.
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t byte = U8();
      if (!ok_) return 0;
      v |= uint64_t(byte & 0x7F) << shift;
      if (!(byte & 0x80)) return v;
    }
    return Fail(), 0;
  }
  int64_t SVar() {
    const uint64_t v = Var();
    // Undoes the sign folding: 3 gives 1 xor -1, which is -2.
    return int64_t(v >> 1) ^ -int64_t(v & 1);
  }
  uint32_t Fixed32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(U8()) << (8 * i);
    return v;
  }
  uint64_t Fixed64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(U8()) << (8 * i);
    return v;
  }
  float F32() {
    const uint32_t bits = Fixed32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  std::string Str() {
    const uint64_t n = Var();
    // The length is held against the bytes left before anything is copied, so a false length
    // neither reads past the end nor allocates.
    if (!ok_ || n > kMaxString || n > left()) return Fail(), std::string();
    std::string s(b_.substr(at_, size_t(n)));
    at_ += size_t(n);
    return s;
  }
  void Fail() { ok_ = false; }

 private:
  std::string_view b_;
  size_t at_ = 0;
  bool ok_ = true;
};

// The field order here must match ReadInput exactly; the file carries no field names or sizes to
// recover by.
void WriteInput(Writer& w, const Input::State& in) {
  w.F32(in.horizontal);
  w.F32(in.vertical);
  uint32_t keys = 0;
  // One bit per key by its index, so the key array must fit in 32 entries and its order is part of
  // the format.
  for (size_t k = 0; k < in.keys.size(); ++k)
    if (in.keys[k]) keys |= 1u << k;
  w.Var(keys);
  w.Var(in.pointers.size());
  for (const Pointer& p : in.pointers) {
    w.SVar(p.id);
    w.F32(p.position.x);
    w.F32(p.position.y);
    w.U8(uint8_t((p.held ? 1 : 0) | (p.pressed ? 2 : 0) | (p.released ? 4 : 0)));
  }
  w.Str(in.text);
}

void ReadInput(Reader& r, Input::State& in) {
  in.horizontal = r.F32();
  in.vertical = r.F32();
  const uint64_t keys = r.Var();
  for (size_t k = 0; k < in.keys.size(); ++k) in.keys[k] = (keys >> k) & 1;
  const uint64_t n = r.Var();
  // Refused before the resize, so the loop below runs at most 64 times even when the reader fails
  // halfway.
  if (n > kMaxPointers) return r.Fail();
  in.pointers.resize(size_t(n));
  for (Pointer& p : in.pointers) {
    p.id = int(r.SVar());
    p.position.x = r.F32();
    p.position.y = r.F32();
    const uint8_t flags = r.U8();
    p.held = flags & 1;
    p.pressed = flags & 2;
    p.released = flags & 4;
  }
  in.text = r.Str();
}

// Every key the game keeps (see common/Keys.h), species and leaderboard rows included.
std::vector<std::string> GameKeys() {
  // A snapshot carries only the keys listed here. A new key that affects play must be added, or a
  // replay starts without its value and can drift from the recorded run.
  std::vector<std::string> keys = {Keys::coins, Keys::Gems, Keys::Fish, Keys::EnemiesKilled, Keys::gameLevel,
                                   Keys::Name, Keys::IOTime, Keys::EndlessLevel, Keys::PowerUp3x,
                                   Keys::Killedboss, Keys::Sound, Keys::Music, Keys::isLeft, Keys::isPortrait,
                                   Keys::ListMade, Keys::ReviewShown, Keys::playerRank, Keys::UserSession,
                                   Keys::levelCompletedForIO, Keys::ColourSafe};
  for (int i = 0; i < 64; ++i) keys.push_back(Keys::FishOwned(i));
  for (int n = 1; n <= 10; ++n) {
    keys.push_back(Keys::RankName(n));
    keys.push_back(Keys::RankValue(n));
  }
  return keys;
}

bool Shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }

}  // namespace

// ---------------------------------------------------------------- state hash

uint64_t ArenaStateHash(Engine& engine) {
  // The order and set of values below define the hash. Recorder and replay share this function, so
  // any change applies to both, but hashes stored earlier no longer match.
  Fnv h;
  const Clock& clock = engine.clock();
  h.Add(clock.frameCount);
  h.Add(clock.gameTicks);
  h.Add(clock.realTicks);
  h.Add(clock.timeScale);
  h.Add(engine.activeSceneIndex());
  Random copy = engine.random();  // a copy: hashing must not move the game's own draws
  // The next four draws stand in for the generator's state: a run that drew once more or once less
  // shows up here even if the arena still looks the same.
  for (int i = 0; i < 4; ++i) h.Add(copy.NextU32());
  // Fish are added in the order the engine returns them, so that order must itself repeat between
  // a run and its replay.
  for (Stats* s : engine.FindObjectsOfType<Stats>(true)) {
    h.Add(s->gameObject()->name);
    h.Add(s->gameObject()->tag);
    h.Add(s->gameObject()->activeInHierarchy());
    h.Add(s->transform().position());
    h.Add(s->transform().localScale());
    h.Add(s->Level());
    h.Add(s->immune);
  }
  for (Points* p : engine.FindObjectsOfType<Points>(true)) {
    h.Add(p->gameObject()->activeInHierarchy());
    h.Add(p->transform().position());
  }
  // The match clock and balances are added only where they exist; a scene without a game manager
  // still gets a hash.
  if (GameManager* gm = GameManager::instance.Get())
    if (TimerIO* timer = gm->IOTimer.Get()) h.Add(timer->timerValue);
  if (KeyValueStore* store = engine.store())
    for (const char* key : {Keys::coins, Keys::Gems, Keys::EnemiesKilled, Keys::gameLevel}) h.Add(store->GetInt(key));
  return h.h;
}

std::vector<StoredValue> SnapshotStore(const KeyValueStore& store) {
  std::vector<StoredValue> out;
  for (const std::string& key : GameKeys()) {
    if (!store.HasKey(key)) continue;
    StoredValue v;
    v.key = key;
    v.text = store.GetString(key);
    // A value with non-empty text is kept as text; otherwise its number is what gets saved and
    // restored. Both are read, but only the one chosen here reaches the file.
    v.isText = !v.text.empty();
    v.number = store.GetInt(key);
    out.push_back(std::move(v));
  }
  return out;
}

void FillStore(KeyValueStore& store, const std::vector<StoredValue>& values) {
  for (const StoredValue& v : values) {
    if (v.isText) store.SetString(v.key, v.text);
    else store.SetInt(v.key, v.number);
  }
}

// ---------------------------------------------------------------- file

std::string EncodeRecording(const Recording& rec) {
  Writer w;
  w.out.append(kMagic, sizeof kMagic);
  w.Fixed32(kFormat);
  const RecordingHeader& h = rec.header;
  w.Str(h.gameVersion);
  w.Str(h.gameCommit);
  w.Fixed64(h.seed);
  w.Var(uint64_t(h.screenWidth));
  w.Var(uint64_t(h.screenHeight));
  w.U8(uint8_t((h.touchFirst ? 1 : 0) | (h.online ? 2 : 0) | (h.simulated ? 4 : 0)));
  w.SVar(h.totalMemoryMB);
  w.SVar(h.availableMemoryBytes);
  w.Var(h.store.size());
  for (const StoredValue& v : h.store) {
    w.Str(v.key);
    w.U8(v.isText ? 1 : 0);
    if (v.isText) w.Str(v.text);
    else w.SVar(v.number);
  }
  w.Var(rec.frames.size());
  // The previous frame, for spotting size changes. It is null at the first frame, which therefore
  // writes its size.
  const RecordedFrame* last = nullptr;
  for (const RecordedFrame& f : rec.frames) {
    // Screen size is written only when it changed, which is nearly never.
    const bool resized = !last ? true : (f.screenWidth != last->screenWidth || f.screenHeight != last->screenHeight);
    w.SVar(f.deltaTicks);
    // The event takes the low four bits, so event numbers must stay below 16. A focused first
    // frame with Play pressed is 1 + 16 + 32, or 0x31.
    w.U8(uint8_t(f.event | (f.focused ? 0x10 : 0) | (resized ? 0x20 : 0)));
    if (resized) {
      w.Var(uint64_t(f.screenWidth));
      w.Var(uint64_t(f.screenHeight));
    }
    WriteInput(w, f.input);
    last = &f;
  }
  w.Fixed64(rec.endHash);
  // The checksum is worked out before its own four bytes are appended, so it covers everything
  // ahead of it.
  w.Fixed32(Crc32(w.out));
  return std::move(w.out);
}

bool DecodeRecording(std::string_view bytes, Recording& out, std::string& error) {
  // The output is cleared first and filled as reading goes on, so after a false return it may hold
  // part of a recording and should not be used.
  out = Recording{};
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a Reefbite recording (no RBREPLAY mark at its start)";
    return false;
  }
  // Magic, format, end hash and checksum alone make 24 bytes. Anything shorter stops here, which
  // also keeps the subtractions of 4 below from wrapping round.
  if (bytes.size() < sizeof kMagic + 4 + 8 + 4) {
    error = "the recording is cut short";
    return false;
  }
  // The reader ends before the checksum, so having no bytes left later means that the contents
  // were used up exactly.
  Reader r(bytes.substr(0, bytes.size() - 4));
  for (size_t i = 0; i < sizeof kMagic; ++i) r.U8();
  const uint32_t format = r.Fixed32();
  if (format != kFormat) {
    error = "the recording has file format " + std::to_string(format) + "; this game reads format " +
            std::to_string(kFormat);
    return false;
  }
  RecordingHeader& h = out.header;
  h.gameVersion = r.Str();
  h.gameCommit = r.Str();
  // The version is checked before the checksum: a file from another build says so plainly.
  if (r.ok() && (h.gameVersion != kBuildVersion || h.gameCommit != kBuildCommit)) {
    error = "the recording was made by reefbite " + h.gameVersion +
            (h.gameCommit.empty() ? "" : " (commit " + h.gameCommit + ")") + ", not by this reefbite " +
            kBuildVersion + (*kBuildCommit ? std::string(" (commit ") + kBuildCommit + ")" : "") +
            "; a match plays back only in the build that recorded it";
    return false;
  }
  // Version strings that could not be read skip the comparison above and are caught by the
  // checksum here or by the final check.
  Reader tail(bytes.substr(bytes.size() - 4));
  if (Crc32(bytes.substr(0, bytes.size() - 4)) != tail.Fixed32()) {
    error = "the recording is damaged or cut short (its checksum does not match)";
    return false;
  }
  h.seed = r.Fixed64();
  h.screenWidth = int(r.Var());
  h.screenHeight = int(r.Var());
  const uint8_t flags = r.U8();
  h.touchFirst = flags & 1;
  h.online = flags & 2;
  h.simulated = flags & 4;
  h.totalMemoryMB = r.SVar();
  h.availableMemoryBytes = r.SVar();
  const uint64_t values = r.Var();
  // Failing the reader is enough: the loop below tests it and does not start.
  if (values > kMaxStoreValues) r.Fail();
  for (uint64_t i = 0; r.ok() && i < values; ++i) {
    StoredValue v;
    v.key = r.Str();
    v.isText = r.U8() == 1;
    if (v.isText) v.text = r.Str();
    else v.number = int32_t(r.SVar());
    h.store.push_back(std::move(v));
  }
  const uint64_t frames = r.Var();
  // A frame takes more than one byte, so a count above the bytes left cannot be true. This ties
  // the resize below to the real file size.
  if (frames > kMaxFrames || frames > r.left()) r.Fail();
  if (r.ok()) out.frames.resize(size_t(frames));
  // The size carries over from frame to frame and changes only where the 0x20 bit is set.
  int width = h.screenWidth, height = h.screenHeight;
  for (size_t i = 0; r.ok() && i < out.frames.size(); ++i) {
    RecordedFrame& f = out.frames[i];
    f.deltaTicks = r.SVar();
    const uint8_t bits = r.U8();
    f.event = bits & 0x0F;
    f.focused = bits & 0x10;
    if (bits & 0x20) {
      width = int(r.Var());
      height = int(r.Var());
    }
    f.screenWidth = width;
    f.screenHeight = height;
    ReadInput(r, f.input);
  }
  out.endHash = r.Fixed64();
  // Failures from all the reads above are gathered here. Leftover bytes count as damage too, since
  // they mean that reader and counts disagree.
  if (!r.ok() || r.left() != 0) {
    error = "the recording is damaged (its contents do not add up)";
    return false;
  }
  return true;
}

bool SaveRecording(const std::string& path, const Recording& recording, std::string& error) {
  const std::string bytes = EncodeRecording(recording);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (f) f.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing flushes the buffer, so a full disk may show only now; the stream is tested after it
  // for that reason. The old file is already truncated by then.
  if (f) f.close();
  if (!f) {
    error = "cannot write the recording to " + path;
    return false;
  }
  return true;
}

bool LoadRecording(const std::string& path, Recording& out, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read the recording " + path;
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (!DecodeRecording(bytes, out, error)) {
    // Puts the path in front of the decoder's reason, which knows only bytes.
    error = path + ": " + error;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- recording and playing

void Recorder::Begin(Engine& engine, RecordingHeader header) {
  rec_ = Recording{};
  rec_.header = std::move(header);
  rec_.header.gameVersion = kBuildVersion;
  rec_.header.gameCommit = kBuildCommit;
  rec_.header.screenWidth = engine.screenWidth();
  rec_.header.screenHeight = engine.screenHeight();
  rec_.header.touchFirst = engine.input().touchFirst();
  // Room for five minutes at 60 frames a second, 18,000 entries; longer runs simply grow.
  rec_.frames.reserve(60 * 60 * 5);
  active_ = true;
  engine.AddFrameStartWork([this, &engine] {
    // The work stays registered after Finish and keeps pointing at this recorder; the flag is what
    // stops the capture.
    if (active_) CaptureFrame(engine);
  });
}

void Recorder::CaptureFrame(Engine& engine) {
  // The clock still holds the last frame's length here: it closes that frame's entry.
  if (!rec_.frames.empty()) rec_.frames.back().deltaTicks = engine.clock().frameRealDelta;
  RecordedFrame& f = rec_.frames.emplace_back();
  f.event = pending_;
  // The mark is used up by this frame, so one MarkEvent call gives one event.
  pending_ = RecordedFrame::kNone;
  f.focused = engine.focused();
  f.screenWidth = engine.screenWidth();
  f.screenHeight = engine.screenHeight();
  engine.input().Save(f.input);
}

const Recording& Recorder::Finish(Engine& engine) {
  // No further frame start will come to fill in the last entry's length, so it is taken from the
  // clock here. Without it the replay's last frame would have a length of 0.
  if (active_ && !rec_.frames.empty()) rec_.frames.back().deltaTicks = engine.clock().frameRealDelta;
  active_ = false;
  rec_.endHash = ArenaStateHash(engine);
  return rec_;
}

// Seeding comes before the game is installed, so that draws made during installing and loading
// repeat as well. The store is not set here; callers attach it to the engine beforehand.
void PrepareEngine(Engine& engine, const RecordingHeader& header) {
  engine.SetScreenSize(header.screenWidth, header.screenHeight);
  engine.input().SetTouchFirst(header.touchFirst);
  engine.random().Seed(header.seed);
}

void Player::Attach(Engine& engine) {
  engine.AddFrameStartWork([this, &engine] { ApplyFrame(engine); });
}

// Read this before stepping: the step itself moves on to the next frame through ApplyFrame. When
// the recording is used up it returns a sixtieth of a second, as there is no entry to read.
double Player::NextDelta() const {
  return Done() ? 1.0 / 60.0 : TicksToSeconds(rec_.frames[next_].deltaTicks);
}

void Player::ApplyFrame(Engine& engine) {
  if (Done()) return;
  const RecordedFrame& f = rec_.frames[next_++];
  if (f.screenWidth != engine.screenWidth() || f.screenHeight != engine.screenHeight())
    engine.SetScreenSize(f.screenWidth, f.screenHeight);
  // Focus and size are set only when they differ, so the engine sees changes where the recorded
  // run had them and not on every frame.
  if (f.focused != engine.focused()) engine.SetFocus(f.focused);
  engine.input().Restore(f.input);
  // The simulator called Play between two frames, outside any recorded input, so it is called
  // again here at the start of the frame that followed. Without a game manager the event is
  // dropped.
  if (f.event != RecordedFrame::kNone)
    if (GameManager* gm = GameManager::instance.Get()) {
      if (f.event == RecordedFrame::kPlayEndless) gm->EndlessLevel();
      else gm->Play();
    }
}

ReplayResult ReplayHeadless(const Recording& recording) {
  ReplayResult result;
  result.expected = recording.endHash;
  const RecordingHeader& h = recording.header;
  FakeDevice device;
  device.SetTotalMemoryMB(h.totalMemoryMB);
  device.SetAvailableMemoryBytes(h.availableMemoryBytes);
  device.SetReachability(h.online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                  : NetworkReachability::NotReachable);
  // The current device is global to the process. The caller's one is remembered and put back after
  // the host is gone, so the game does not see it swapped while running.
  Device* before = &CurrentDevice();
  SetCurrentDevice(&device);
  // Declared outside the inner block so that it outlives the host, whose engine holds a pointer to
  // it.
  MemoryStore store;
  FillStore(store, h.store);
  {
    HeadlessHost host;
    Engine& engine = host.engine();
    engine.SetStore(&store);
    PrepareEngine(engine, h);
    Player player(recording);
    player.Attach(engine);
    InstallGame(engine);
    engine.LoadSceneNow(0);
    while (!player.Done()) host.Step(player.NextDelta());
    result.actual = ArenaStateHash(engine);
    // Comes after the hash, which includes the time scale; resetting it earlier would change the
    // result.
    Time::SetTimeScale(1);
  }
  SetCurrentDevice(before);
  result.matched = result.actual == result.expected;
  if (!result.matched) {
    std::ostringstream why;
    why << "the replay ended in another state than the recorded run (end hash " << std::hex << result.actual
        << ", recorded " << result.expected << ")";
    result.reason = why.str();
  }
  return result;
}

Recording RecordHeadlessMatch(const SimulatedMatch& match) {
  constexpr double kFrame = 1.0 / 60.0;
  FakeDevice device;
  device.SetTotalMemoryMB(match.memoryMB);
  device.SetReachability(NetworkReachability::NotReachable);
  Device* before = &CurrentDevice();
  SetCurrentDevice(&device);
  MemoryStore store;
  // Set before the snapshot below, so the header carries the setting and a replay starts in
  // portrait too.
  if (match.portrait) store.SetInt(Keys::isPortrait, 1);
  Recording out;
  {
    HeadlessHost host;
    Engine& engine = host.engine();
    engine.SetStore(&store);
    const int longSide = std::max(match.screenWidth, match.screenHeight);
    const int shortSide = std::min(match.screenWidth, match.screenHeight);
    // The longer side is found first, so 1280 by 720 and 720 by 1280 both give 720 by 1280 in
    // portrait and 1280 by 720 otherwise.
    engine.SetScreenSize(match.portrait ? shortSide : longSide, match.portrait ? longSide : shortSide);
    RecordingHeader header;
    header.seed = match.seed;
    header.totalMemoryMB = device.TotalMemoryMB();
    header.availableMemoryBytes = device.AvailableMemoryBytes();
    // Must agree with the unreachable network set on the device above, because a replay sets its
    // network from this flag.
    header.online = false;
    header.simulated = true;
    header.store = SnapshotStore(store);
    header.screenWidth = engine.screenWidth();
    header.screenHeight = engine.screenHeight();
    PrepareEngine(engine, header);
    Recorder recorder;
    recorder.Begin(engine, header);
    InstallGame(engine);
    engine.LoadSceneNow(0);
    // Waits up to 3,600 frames, one minute of game time, for the play scene. These frames are
    // recorded as well, since the replay has to pass through them.
    for (int i = 0; i < 60 * 60 && engine.activeSceneName() != "GamePlay"; ++i) host.Step(kFrame);
    host.Step(kFrame);  // the start hooks of the play scene
    if (GameManager* gm = GameManager::instance.Get()) {
      // Marked before the call so that the next captured frame carries it; the replay then presses
      // Play at the same point.
      recorder.MarkEvent(RecordedFrame::kPlay);
      gm->Play();
      const int64_t frames = int64_t(match.maxSeconds * 60);
      // Stops at the end panel or after maxSeconds at 60 frames a second; the default 300 allows
      // 18,000 frames.
      for (int64_t frame = 0; frame < frames && !Shown(gm->levelCompletePanel); ++frame) {
        // A wandering player: a slow turn that changes its mind every few seconds.
        const float t = float(frame) / 60.0f;
        // Depends only on the frame number, so the same match steers the same way each time. The
        // turning speed swings between about 0.14 and 1.06 radians a second and does not reverse.
        const float angle = t * 0.6f + 2.0f * std::sin(t * 0.23f);
        engine.input().SetAxis("Horizontal", std::cos(angle));
        engine.input().SetAxis("Vertical", std::sin(angle));
        host.Step(kFrame);
      }
    }
    out = recorder.Finish(engine);
    Time::SetTimeScale(1);
  }
  SetCurrentDevice(before);
  return out;
}

// Builds one line without a line break: the end hash in hex on a match, otherwise the reason that
// the replay filled in.
std::string ReplayVerdict(const ReplayResult& result) {
  std::ostringstream line;
  if (result.matched) line << "replay matches the recording: end state " << std::hex << result.actual;
  else line << "replay does not match: " << result.reason;
  return line.str();
}

}  // namespace rb
