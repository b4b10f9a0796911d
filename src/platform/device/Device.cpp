/*
 * Holds the orientation, the last accepted address and the two host handlers under one mutex.
 * SetOrientation and OpenURL store the new value and copy the handler under the lock, then call
 * the copy once it is released. The quit flag and the current device pointer are atomics, read
 * without the mutex.
 */
#include "platform/device/Device.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/device/SystemDevice.h"

namespace rb {
namespace {

// Store pages and web pages only: a store address comes from settings, and handing an arbitrary
// string (a file path, a custom scheme) to the system opener would run whatever is registered.
bool IsOpenableURL(const std::string& url) {
  // Read as unsigned, UTF-8 bytes from 0x80 up pass; as negative chars they would fail the test
  // below.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  for (const char* scheme : {"https://", "http://", "market://"}) {
    std::string s(scheme);
    if (url.size() > s.size() && url.compare(0, s.size(), s) == 0) return true;
  }
  return false;
}

std::atomic<Device*> currentDevice{nullptr};

}  // namespace

ScreenOrientation Device::GetOrientation() const {
  std::lock_guard lock(mutex_);
  return orientation_;
}

void Device::SetOrientation(ScreenOrientation orientation) {
  OrientationHandler handler;
  {
    std::lock_guard lock(mutex_);
    if (orientation_ == orientation) return;
    orientation_ = orientation;
    // Running a copy outside the lock lets the handler call GetOrientation without deadlocking on
    // this non-recursive mutex.
    handler = orientationHandler_;
  }
  if (handler) handler(orientation);
}

void Device::SetOrientationChangedHandler(OrientationHandler handler) {
  std::lock_guard lock(mutex_);
  orientationHandler_ = std::move(handler);
}

void Device::Quit() { quitRequested_ = true; }

bool Device::QuitRequested() const { return quitRequested_; }

bool Device::OpenURL(const std::string& url) {
  if (!IsOpenableURL(url)) {
    Log::Error("OpenURL ignored \"{}\": only http, https and market addresses are opened", url);
    return false;
  }
  UrlHandler handler;
  {
    std::lock_guard lock(mutex_);
    // Recorded before the handler runs, so it stays even when the handler returns false.
    lastURL_ = url;
    handler = urlHandler_;
  }
  if (handler) return handler(url);
  Log::Info("OpenURL {}", url);
  return true;
}

std::string Device::LastOpenedURL() const {
  std::lock_guard lock(mutex_);
  return lastURL_;
}

void Device::SetOpenURLHandler(UrlHandler handler) {
  std::lock_guard lock(mutex_);
  urlHandler_ = std::move(handler);
}

Device& CurrentDevice() {
  if (Device* d = currentDevice.load()) return *d;
  static SystemDevice system;
  return system;
}

void SetCurrentDevice(Device* device) { currentDevice = device; }

}  // namespace rb
