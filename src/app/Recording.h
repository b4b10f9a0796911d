#pragma once
// A whole run of the game, recorded so it can be played back frame for frame: what the run
// started from (version, seed, device, screen, the saved state) and, per frame, its length and
// the input the game read. Played back with the same start, the game reaches the same end,
// which a hash of the arena's state checks. Used by --record and --replay, with a window or
// headless, and by bug reports.
//
// The file: "RBREPLAY" magic, a format number, the header, the frames, the end hash, then a
// CRC-32 of everything before it. A file from another version, damaged or cut short is refused
// with the reason.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Input.h"

namespace rb {

class Engine;
class KeyValueStore;

/// One stored value as it stood when the run began.
struct StoredValue {
  std::string key;
  bool isText = false;
  int32_t number = 0;
  std::string text;
};

struct RecordingHeader {
  std::string gameVersion, gameCommit;
  uint64_t seed = 0;
  /// The screen when the first scene loaded (frames carry later changes).
  int screenWidth = 1280, screenHeight = 720;
  bool touchFirst = false;
  /// The device as the game read it.
  int64_t totalMemoryMB = 4096, availableMemoryBytes = int64_t{1024} << 20;
  bool online = false;
  /// Recorded by the headless simulator rather than a person at a window.
  bool simulated = false;
  std::vector<StoredValue> store;
};

struct RecordedFrame {
  enum Event : uint8_t { kNone = 0, kPlay = 1, kPlayEndless = 2 };
  int64_t deltaTicks = 0;
  /// Something the simulator did itself right before this frame (it presses Play by call).
  uint8_t event = kNone;
  bool focused = true;
  int screenWidth = 1280, screenHeight = 720;
  Input::State input;
};

struct Recording {
  RecordingHeader header;
  std::vector<RecordedFrame> frames;
  uint64_t endHash = 0;
};

/// The state of the arena in one number: clock, random source, every fish and pickup, the
/// match clock and the saved balances. The one hash recordings are checked by.
uint64_t ArenaStateHash(Engine& engine);

/// Every key the game keeps that holds a value in `store`.
std::vector<StoredValue> SnapshotStore(const KeyValueStore& store);
void FillStore(KeyValueStore& store, const std::vector<StoredValue>& values);

std::string EncodeRecording(const Recording& recording);
/// False, with the reason, for a file of another version or format, or a damaged or cut one.
bool DecodeRecording(std::string_view bytes, Recording& out, std::string& error);
bool SaveRecording(const std::string& path, const Recording& recording, std::string& error);
bool LoadRecording(const std::string& path, Recording& out, std::string& error);

/// Records a run. Begin before the game is installed (so its frame work runs first), call
/// Finish after the last frame. Must outlive the engine's frames.
class Recorder {
 public:
  void Begin(Engine& engine, RecordingHeader header);
  /// The simulator is about to press Play (or the endless Play) by call, before the next frame.
  void MarkEvent(RecordedFrame::Event event) { pending_ = event; }
  /// Closes the last frame and takes the end hash.
  const Recording& Finish(Engine& engine);
  bool active() const { return active_; }

 private:
  void CaptureFrame(Engine& engine);
  Recording rec_;
  uint8_t pending_ = RecordedFrame::kNone;
  bool active_ = false;
};

/// Plays a recording into an engine: restores each frame's input, screen and focus at its
/// start. Attach before the game is installed; the host runs frames of NextDelta() while
/// !Done().
class Player {
 public:
  explicit Player(const Recording& recording) : rec_(recording) {}
  void Attach(Engine& engine);
  bool Done() const { return next_ >= rec_.frames.size(); }
  /// The length of the frame about to run, seconds.
  double NextDelta() const;

 private:
  void ApplyFrame(Engine& engine);
  const Recording& rec_;
  size_t next_ = 0;
};

/// The engine set up as the recording's run began: seed, screen, touch, store. Call before
/// the game is installed.
void PrepareEngine(Engine& engine, const RecordingHeader& header);

struct ReplayResult {
  bool matched = false;
  uint64_t expected = 0, actual = 0;
  /// Empty when matched; else why not, in one line.
  std::string reason;
};

/// Plays `recording` with no window and no pacing, on a device and store made from it.
ReplayResult ReplayHeadless(const Recording& recording);
/// Records one simulated match headless, as fast as the machine allows: a fresh install on a
/// device of `memoryMB`, no network, Play pressed, a scripted player wandering the arena, until
/// the end panel shows (or `maxSeconds` of game time after Play).
struct SimulatedMatch {
  uint64_t seed = 1;
  int64_t memoryMB = 4096;
  double maxSeconds = 300;
  /// The screen the match is played on (portrait: stored as the setting, the screen turned).
  int screenWidth = 1280, screenHeight = 720;
  bool portrait = false;
};
Recording RecordHeadlessMatch(const SimulatedMatch& match);
/// The line a finished replay prints.
std::string ReplayVerdict(const ReplayResult& result);

}  // namespace rb
