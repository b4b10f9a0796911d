#pragma once
// Executes a DrawList on an SDL_Renderer: sprite textures cached per Sprite, quads batched into
// SDL_RenderGeometry calls, clip rectangles, text through SdlText.
#include <SDL_rect.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/sdl/SdlText.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace rb {

class SdlRenderer {
 public:
  /// Draws on `renderer` (not owned; must outlive this object). A software renderer drawing
  /// into a surface of its own (not a window's) names it as `target`, so the few pixel loops of
  /// our own can write there too.
  explicit SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  /// Clears to the list's colour (the software renderer skips that under a first item that
  /// paints the whole target opaquely) and draws its items back to front. Does not present.
  void Draw(const DrawList& list);
  /// Draw, unless `list` would put exactly the pixels of the last DrawIfChanged on the target
  /// (then the target is left alone and false comes back: nothing needs presenting). Same
  /// means: the same commands, bit for bit, would go to SDL (after the rounding to whole pixels
  /// this backend does, so a drift below a pixel draws nothing new), on a target of the same
  /// size, with no texture or tile made or freed since.
  bool DrawIfChanged(const DrawList& list);
  /// The target no longer holds the last picture (window exposed, resized, drawn over): the
  /// next DrawIfChanged draws.
  void Invalidate() { lastValid_ = false; }

  /// Textures held for sprites that are still alive (each sprite counts once).
  size_t cachedSprites() const { return textures_.size(); }
  SdlText& text() { return text_; }
  /// SDL_RenderGeometry calls of the last Draw.
  int lastBatchCount() const { return batches_; }

 private:
  struct Level {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  struct Entry {
    std::weak_ptr<Sprite> owner;
    uint32_t version = 0;
    std::vector<Level> levels;  // level n is 1/2^n of the picture, made when first needed
    bool opaque = false;        // every texel has full alpha
  };
  /// A repeating sprite's tile at its on-screen size and colour (software renderer).
  struct Tile {
    std::weak_ptr<Sprite> owner;
    uint32_t version = 0;
    int width = 0, height = 0;
    uint32_t tint = 0;
    SDL_Texture* texture = nullptr;
    Image pixels;         // drawn by our own loop instead: target-layout words
    bool direct = false;  // pixels rather than texture
  };
  /// Where the software renderer puts a tiled pattern, whole pixels.
  struct TilePlan {
    int w = 0, h = 0;   // one tile on screen
    uint32_t tint = 0;  // colour baked into the tile
    bool direct = false;
    int left = 0, right = 0, top = 0, bottom = 0;  // what shows
    int x0 = 0, y0 = 0;                            // first tile's corner
  };
  /// An opaque fill straight onto the target, not yet written (software renderer).
  struct PendingFill {
    SDL_Rect rect;
    uint32_t pixel;  // the target's own word
  };
  struct Vertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
  };

  SDL_Texture* TextureFor(const DrawQuad& quad, float minification, bool& opaque);
  SDL_Texture* Upload(const Image& image);
  void AddQuad(const DrawQuad& quad);
  void AddPiece(const Vec2 (&corners)[4], float u0, float u1, float v0, float v1, uint8_t r, uint8_t g, uint8_t b,
                uint8_t a);
  bool ClipToView(Vec2 (&corners)[4], float& u0, float& u1, float& v0, float& v1) const;
  bool FillMagnified(const DrawQuad& quad, int blend);
  bool PlanTiled(const DrawQuad& quad, int blend, const Rect& view, TilePlan& plan) const;
  bool DrawTiled(const DrawQuad& quad, int blend);
  Rect ViewWithin(const Rect& clip) const;
  template <class... T>
  void Record(const T&... values) {
    (record_->append(reinterpret_cast<const char*>(&values), sizeof(values)), ...);
  }
  void RecordText(const DrawText& text);
  bool CoversOpaquely(const DrawList& list, int width, int height);
  bool FillSolid(const DrawQuad& quad, int blend);
  SDL_Surface* TargetSurface() const;
  static void AddPixels(SDL_Surface* target, const Image& source, int sx, int sy, int dx, int dy, int w, int h,
                        const uint32_t* under = nullptr);
  static void FillPixels(SDL_Surface* target, SDL_Rect r, uint32_t pixel);
  void WritePending();
  bool FusePending(SDL_Surface* target, const SDL_Rect& area);
  static void BlendFill(SDL_Surface* target, int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  void AddRepeatQuad(const DrawQuad& quad);
  bool CopyRotated(const DrawQuad& quad, SDL_Texture* texture, int blend);
  void Flush();
  void SetClip(const Rect& clip);
  void DropDeadSprites();

  SDL_Renderer* renderer_;
  SDL_Surface* target_surface_ = nullptr;
  SdlText text_;
  SDL_Texture* white_ = nullptr;
  std::unordered_map<const Sprite*, Entry> textures_;
  std::unordered_map<const Sprite*, Tile> tiles_;
  uint64_t frames_ = 0;
  int batches_ = 0;

  // The batch being gathered: quads sharing texture, blend mode and clip.
  SDL_Texture* batchTexture_ = nullptr;
  int batchBlend_ = 0;  // an SDL_BlendMode
  int batchTexW_ = 1, batchTexH_ = 1;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  Rect clip_{0, 0, 0, 0};
  bool clipSet_ = false;
  Rect target_{0, 0, 0, 0};  // the whole drawing target, pixels
  Rect view_{0, 0, 0, 0};    // what can show: the target within the clip
  // While set, Draw only writes down the commands it would give SDL (see DrawIfChanged).
  std::string* record_ = nullptr;
  std::string key_, lastKey_;
  bool lastValid_ = false;
  uint64_t cacheChanges_ = 0;  // textures and tiles made or freed
  uint64_t drawnChanges_ = 0;  // ... as of the last drawn frame
  std::vector<PendingFill> pending_;
  bool warnedTiles_ = false;
  bool software_ = false;
};

}  // namespace rb
