#pragma once
// The device as the game sees it: memory, network, screen orientation, quitting and opening
// pages. Game code reaches it through CurrentDevice(); tests swap in a FakeDevice.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace rb {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Device {
 public:
  /// Opens a page with the system; false when the system could not.
  using UrlHandler = std::function<bool(const std::string& url)>;
  using OrientationHandler = std::function<void(ScreenOrientation orientation)>;

  virtual ~Device() = default;

  /// Total system memory in MB (2^20 bytes); 0 when it cannot be read.
  virtual int64_t TotalMemoryMB() = 0;
  /// Memory the system could hand out now, in bytes; 0 when it cannot be read (callers treat 0
  /// as "not available", never as "none free").
  virtual int64_t AvailableMemoryBytes() = 0;
  /// The network state right now; cheap enough to ask once per call site, not once per frame.
  virtual NetworkReachability Reachability() = 0;

  /// The orientation the game asked for last (LandscapeLeft until something is set).
  ScreenOrientation GetOrientation() const;
  /// Sets the orientation; the orientation-changed handler runs only when it really changes.
  /// Main thread only.
  void SetOrientation(ScreenOrientation orientation);
  /// The SDL host sets this to resize its window; called on the thread that calls SetOrientation.
  void SetOrientationChangedHandler(OrientationHandler handler);

  /// Asks the host to end the app at the end of the frame. Callable from any thread.
  void Quit();
  bool QuitRequested() const;

  /// Opens a web or store page. Only http, https and market addresses are accepted; anything
  /// else is logged and ignored. The address is recorded (LastOpenedURL) and handed to the URL
  /// handler when one is set (the SDL host forwards it to the system browser). False when the
  /// address was refused or the handler could not open it.
  bool OpenURL(const std::string& url);
  /// The last address that OpenURL accepted; empty when none.
  std::string LastOpenedURL() const;
  void SetOpenURLHandler(UrlHandler handler);

 private:
  mutable std::mutex mutex_;
  ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
  OrientationHandler orientationHandler_;
  UrlHandler urlHandler_;
  std::string lastURL_;
  std::atomic<bool> quitRequested_{false};
};

/// The device of this run: the one set by SetCurrentDevice, else a process-wide SystemDevice.
Device& CurrentDevice();
/// Replaces the current device (not owned; must outlive its use). nullptr restores the default.
void SetCurrentDevice(Device* device);

}  // namespace rb
