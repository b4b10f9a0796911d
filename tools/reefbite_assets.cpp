// Build-time helper: writes what an installed copy of the game needs beside the binary, from
// the game's own code: the icon (drawn by the art code) and the manual page (from the option table).
//   reefbite_assets icon SIZE FILE.png
//   reefbite_assets man FILE.6
#include <cstdio>
#include <fstream>
#include <string>

#include "app/Options.h"
#include "art/sprites/AppIcon.h"
#include "platform/sdl/SdlOffscreen.h"

namespace {

int Fail(const std::string& what) {
  std::fprintf(stderr, "reefbite_assets: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "";
  if (what == "icon" && argc == 4) {
    int size = std::atoi(argv[2]);
    if (size < 16 || size > 512) return Fail("icon size must be 16..512");
    std::string error;
    if (!rb::SaveImagePng(rb::art::DrawAppIcon(size), argv[3], &error))
      return Fail(std::string("cannot write ") + argv[3] + ": " + error);
    return 0;
  }
  if (what == "man" && argc == 3) {
    std::ofstream out(argv[2], std::ios::binary);
    out << rb::ManualPage();
    out.close();
    if (!out) return Fail(std::string("cannot write ") + argv[2]);
    return 0;
  }
  return Fail("usage: reefbite_assets icon SIZE FILE.png | man FILE.6");
}
