#include <cstdio>

#include "platform/core/HeadlessHost.h"
#include "platform/core/Log.h"

int main(int, char**) {
  rb::HeadlessHost host;
  rb::Log::Info("Reefbite: no window yet, running the headless host for 2 seconds");
  host.Run(2.0);
  return 0;
}
