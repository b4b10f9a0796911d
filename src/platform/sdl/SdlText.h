#pragma once
// Text runs rasterised with SDL2_ttf (DejaVu Sans) into cached textures.
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace rb {

class SdlText {
 public:
  static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  /// Draws on `renderer` (not owned; must outlive this object). Keeps at most `capacity`
  /// rendered runs and `byteBudget` bytes of their pixels, dropping the least recently drawn.
  explicit SdlText(SDL_Renderer* renderer, size_t capacity = 256, size_t byteBudget = size_t(2) << 20);
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  /// Draws `text` inside its rect (the caller sets the clip). Nothing when the fonts are missing.
  void Draw(const DrawText& text);
  /// Pixel size of the laid-out run (without outline); zero when it cannot be rendered.
  Vec2 Measure(const DrawText& text);
  /// False once a font file failed to open (an error line said which and how to fix it).
  bool available() const { return !fontsMissing_; }
  size_t cachedRuns() const { return runs_.size(); }
  /// Pixel bytes of the cached runs' textures.
  size_t cachedBytes() const { return bytes_; }
  /// Fonts held at a size (one per pixel size, weight and outline).
  size_t openFonts() const { return fonts_.size(); }
  /// Faces opened ahead and not yet given a size (see PrepareFace).
  size_t spareFaces() const { return spares_[0].size() + spares_[1].size(); }
  /// Faces opened from the font files since this object was made.
  uint64_t facesOpened() const { return facesOpened_; }
  /// Faces held in all, sized and spare.
  static constexpr size_t kMaxFonts = 24;
  /// Opens one face ahead of need, for a frame with time to spare: a new size then only
  /// re-sizes it. Opening a face and shaping its first glyph costs about 0.7 ms (its tables,
  /// the hinter's analysis) against a few microseconds to re-size one, and a new scene's first
  /// frame asks for a dozen sizes at once. Faces are kept up to kMaxFonts, which any match
  /// reaches. False (and nothing done) once that many are held or the fonts are missing.
  bool PrepareFace();
  /// Width in pixels of one line of UTF-8 text, shaped but not rasterised (an estimate when
  /// the fonts are missing). Installed as the TextMetrics measure while this object lives.
  float MeasureLine(std::string_view utf8, float pixelSize, bool bold);

 private:
  struct Run {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr;
    int fillW = 0, fillH = 0, outlineW = 0, outlineH = 0, outlinePx = 0;
    std::list<std::string>::iterator lru;
  };
  _TTF_Font* Font(int pixels, bool bold, int outlinePx);
  _TTF_Font* OpenFace(bool bold, int pixels);
  size_t Faces() const { return fonts_.size() + spareFaces(); }
  Run* Find(const DrawText& text);
  void Evict(size_t incoming);
  static size_t Bytes(const Run& run);

  SDL_Renderer* renderer_;
  size_t capacity_;
  size_t byteBudget_;
  size_t bytes_ = 0;
  bool ttfReady_ = false;
  bool fontsMissing_ = false;
  struct OpenFont {
    _TTF_Font* font = nullptr;
    uint64_t lastUse = 0;
  };
  std::map<std::tuple<int, bool, int>, OpenFont> fonts_;
  std::vector<_TTF_Font*> spares_[2];  // by weight: regular, bold
  uint64_t fontUses_ = 0;
  uint64_t facesOpened_ = 0;
  std::unordered_map<std::string, Run> runs_;
  std::list<std::string> lru_;  // front: most recently drawn
};

}  // namespace rb
