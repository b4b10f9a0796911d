#include "platform/core/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/HeadlessHost.h"

namespace rb {
namespace {

// What a behaviour reads of Escape in each frame, after the writes made before that frame.
struct Read {
  bool held, down, up;
  bool operator==(const Read&) const = default;
};

// Edges are kept from the writes, not sampled from the state at the frame's start, so a tap
// shorter than a frame reads as one press (and as held for that one frame).
TEST(EngineInput, EdgesFollowTheWritesBetweenFrames) {
  struct Case {
    const char* name;
    std::vector<std::vector<bool>> writes;  // per frame: SetKey calls made before it
    std::vector<Read> seen;
  };
  const Case cases[] = {
      {"hold over three frames", {{true}, {}, {false}},
       {{true, true, false}, {true, false, false}, {false, false, true}}},
      {"tap inside one frame", {{true, false}, {}}, {{true, true, true}, {false, false, false}}},
      {"double tap inside one frame is one press", {{true, false, true, false}}, {{true, true, true}}},
      {"let go and pressed again between frames", {{true}, {false, true}, {}},
       {{true, true, false}, {true, true, true}, {true, false, false}}},
      {"a repeated write is no new edge", {{true}, {true}}, {{true, true, false}, {true, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessHost host;
    Input& in = host.input();
    std::vector<Read> seen;
    for (const auto& frame : c.writes) {
      for (bool w : frame) in.SetKey(Key::Escape, w);
      seen.push_back({in.GetKey(Key::Escape), in.GetKeyDown(Key::Escape), in.GetKeyUp(Key::Escape)});
      host.Step();
    }
    EXPECT_EQ(seen, c.seen);
  }
}

// Focus lost: every held key reads as let go that frame, and a press from the same frame
// does not linger as held.
TEST(EngineInput, ReleaseAllLetsGoOfHeldAndJustPressedKeys) {
  HeadlessHost host;
  Input& in = host.input();
  in.SetKey(Key::Space, true);
  host.Step();
  in.SetKey(Key::Escape, true);
  in.SetAxis("Horizontal", 0.7f);
  in.ReleaseAll();
  EXPECT_FALSE(in.GetKey(Key::Space));
  EXPECT_TRUE(in.GetKeyUp(Key::Space));
  EXPECT_FALSE(in.GetKey(Key::Escape));
  EXPECT_FALSE(in.GetKeyDown(Key::Escape));
  EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f);
  host.Step();
  EXPECT_FALSE(in.GetKeyUp(Key::Space));
}

}  // namespace
}  // namespace rb
