#include "platform/sdl/SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/ui/TextMetrics.h"

namespace rb {

namespace {

// The instance whose fonts measure text for layout above the backend.
const SdlText* gMeasuring = nullptr;

int HorizontalColumn(TextAlign a) { return int(a) % 3; }  // 0 left, 1 centre, 2 right
int VerticalRow(TextAlign a) { return int(a) / 3; }       // 0 upper, 1 middle, 2 lower

int PixelSize(float fontSize) { return std::clamp(int(std::lround(fontSize)), 1, 512); }

// Wrapping also honours line breaks; a run that does not wrap by width still breaks at '\n'.
int WrapLength(const DrawText& t) {
  if (t.wrap && t.rect.w >= 1) return int(t.rect.w);
  return 0;
}
bool UsesWrappedRender(const DrawText& t) {
  return WrapLength(t) > 0 || t.text.find('\n') != std::string::npos;
}

std::string RunKey(const DrawText& t) {
  std::string key = t.text;
  key += '\x1f';
  key += std::to_string(PixelSize(t.fontSize));
  key += t.bold ? 'b' : 'r';
  key += std::to_string(WrapLength(t));
  key += ',';
  key += std::to_string(int(std::lround(t.outline)));
  key += char('0' + HorizontalColumn(t.align));
  return key;
}

Uint8 Byte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void Blit(SDL_Renderer* r, SDL_Texture* tex, float x, float y, int w, int h, Color c) {
  if (!tex || c.a <= 0) return;
  SDL_SetTextureColorMod(tex, Byte(c.r), Byte(c.g), Byte(c.b));
  SDL_SetTextureAlphaMod(tex, Byte(c.a));
  SDL_FRect dst{x, y, float(w), float(h)};
  SDL_RenderCopyF(r, tex, nullptr, &dst);
}

}  // namespace

SdlText::SdlText(SDL_Renderer* renderer, size_t capacity, size_t byteBudget)
    : renderer_(renderer), capacity_(std::max<size_t>(1, capacity)), byteBudget_(byteBudget) {
  if (TTF_Init() != 0) {
    Log::Error("text: SDL_ttf failed to start ({}); text is not drawn", TTF_GetError());
    fontsMissing_ = true;
    return;
  }
  ttfReady_ = true;
  // Layout above the backend (ellipsis, caret) measures with the fonts that draw.
  gMeasuring = this;
  TextMetrics::SetMeasure([this](std::string_view utf8, float pixelSize, bool bold) {
    return MeasureLine(utf8, pixelSize, bold);
  });
}

float SdlText::MeasureLine(std::string_view utf8, float pixelSize, bool bold) {
  // Sizes below a few pixels (layout in world units asks with those) are measured at a
  // readable size and scaled, since whole-pixel glyph advances would swamp them.
  constexpr float kSmallest = 8, kReference = 32;
  const float measuredAt = pixelSize < kSmallest ? kReference : pixelSize;
  TTF_Font* font = Font(PixelSize(measuredAt), bold, 0);
  int w = 0, h = 0;
  const std::string line(utf8);
  if (!font || TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return TextMetrics::EstimateWidth(utf8, pixelSize, bold);
  return float(w) * pixelSize / float(PixelSize(measuredAt));
}

SdlText::~SdlText() {
  if (gMeasuring == this) {
    TextMetrics::SetMeasure({});
    gMeasuring = nullptr;
  }
  for (auto& [key, run] : runs_) {
    if (run.fill) SDL_DestroyTexture(run.fill);
    if (run.outline) SDL_DestroyTexture(run.outline);
  }
  for (auto& [key, open] : fonts_) TTF_CloseFont(open.font);
  for (auto& spare : spares_)
    for (TTF_Font* face : spare) TTF_CloseFont(face);
  if (ttfReady_) TTF_Quit();
}

TTF_Font* SdlText::OpenFace(bool bold, int pixels) {
  const char* path = bold ? kBoldFont : kRegularFont;
  TTF_Font* font = TTF_OpenFont(path, pixels);
  if (!font) {
    Log::Error("text: cannot open font {} ({}); install the fonts-dejavu-core package. Text is not drawn.", path,
               TTF_GetError());
    fontsMissing_ = true;
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  ++facesOpened_;
  return font;
}

bool SdlText::PrepareFace() {
  if (fontsMissing_ || !ttfReady_ || Faces() >= kMaxFonts) return false;
  // The weight with fewer faces gets the next one.
  size_t held[2] = {spares_[0].size(), spares_[1].size()};
  for (const auto& [key, open] : fonts_) ++held[std::get<1>(key) ? 1 : 0];
  const bool bold = held[1] < held[0];
  TTF_Font* face = OpenFace(bold, 32);
  if (!face) return false;
  // The first glyph shaped on a face pays for its tables; the picture of later runs is the same
  // as from a face opened at their size.
  int w = 0, h = 0;
  TTF_SizeUTF8(face, "a", &w, &h);
  if (SDL_Surface* warm = TTF_RenderUTF8_Blended(face, "a", SDL_Color{255, 255, 255, 255})) SDL_FreeSurface(warm);
  spares_[bold ? 1 : 0].push_back(face);
  return true;
}

TTF_Font* SdlText::Font(int pixels, bool bold, int outlinePx) {
  if (fontsMissing_) return nullptr;
  auto key = std::make_tuple(pixels, bold, outlinePx);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) {
    it->second.lastUse = ++fontUses_;
    return it->second.font;
  }
  // A face already open is given the new size rather than a new face opened: a spare if there
  // is one, else, once kMaxFonts are held, the least recently used one of this weight (world-
  // space labels take a new pixel size at every step of the camera's zoom).
  TTF_Font* font = nullptr;
  std::vector<TTF_Font*>& spare = spares_[bold ? 1 : 0];
  if (!spare.empty()) {
    font = spare.back();
    spare.pop_back();
  } else if (Faces() >= kMaxFonts) {
    auto oldest = fonts_.end();
    for (auto f = fonts_.begin(); f != fonts_.end(); ++f)
      if (std::get<1>(f->first) == bold && (oldest == fonts_.end() || f->second.lastUse < oldest->second.lastUse))
        oldest = f;
    if (oldest != fonts_.end()) {
      font = oldest->second.font;
      fonts_.erase(oldest);
    }
  }
  if (font && TTF_SetFontSize(font, pixels) != 0) {
    TTF_CloseFont(font);
    font = nullptr;
  }
  if (font) {
    TTF_SetFontOutline(font, outlinePx);
  } else {
    // None of this weight to re-size: the other weight gives up a face (a spare first).
    while (Faces() >= kMaxFonts) {
      std::vector<TTF_Font*>& other = spares_[bold ? 0 : 1];
      if (!other.empty()) {
        TTF_CloseFont(other.back());
        other.pop_back();
        continue;
      }
      auto oldest = fonts_.begin();
      for (auto f = fonts_.begin(); f != fonts_.end(); ++f)
        if (f->second.lastUse < oldest->second.lastUse) oldest = f;
      TTF_CloseFont(oldest->second.font);
      fonts_.erase(oldest);
    }
    font = OpenFace(bold, pixels);
    if (!font) return nullptr;
    if (outlinePx > 0) TTF_SetFontOutline(font, outlinePx);
  }
  fonts_.emplace(key, OpenFont{font, ++fontUses_});
  return font;
}

SdlText::Run* SdlText::Find(const DrawText& t) {
  if (t.text.empty() || fontsMissing_) return nullptr;
  std::string key = RunKey(t);
  auto it = runs_.find(key);
  if (it != runs_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    return &it->second;
  }

  int px = PixelSize(t.fontSize);
  int outlinePx = std::clamp(int(std::lround(t.outline)), 0, 64);
  bool wrapped = UsesWrappedRender(t);
  int wrapLength = WrapLength(t);
  int align = HorizontalColumn(t.align) == 0   ? TTF_WRAPPED_ALIGN_LEFT
              : HorizontalColumn(t.align) == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                               : TTF_WRAPPED_ALIGN_RIGHT;
  // Rendered white: the colour is a texture modulation, so one texture serves every colour.
  const SDL_Color white{255, 255, 255, 255};
  auto render = [&](TTF_Font* font) -> SDL_Surface* {
    if (!font) return nullptr;
    if (!wrapped) return TTF_RenderUTF8_Blended(font, t.text.c_str(), white);
    TTF_SetFontWrappedAlign(font, align);
    return TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), white, Uint32(wrapLength));
  };

  SDL_Surface* fill = render(Font(px, t.bold, 0));
  if (!fill) {
    if (!fontsMissing_) Log::Error("text: cannot render \"{}\" ({})", t.text, TTF_GetError());
    return nullptr;
  }
  SDL_Surface* outline = outlinePx > 0 ? render(Font(px, t.bold, outlinePx)) : nullptr;

  Run run;
  auto upload = [&](SDL_Surface* s, SDL_Texture*& tex, int& w, int& h) {
    if (!s) return;
    tex = SDL_CreateTextureFromSurface(renderer_, s);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
  };
  upload(fill, run.fill, run.fillW, run.fillH);
  upload(outline, run.outline, run.outlineW, run.outlineH);
  run.outlinePx = outlinePx;
  if (!run.fill) {
    Log::Error("text: cannot make a texture for \"{}\" ({})", t.text, SDL_GetError());
    if (run.outline) SDL_DestroyTexture(run.outline);
    return nullptr;
  }

  // Name tags and scores make new runs all match long: the cache is bounded in count and in
  // bytes, so a long session does not grow.
  Evict(Bytes(run));
  lru_.push_front(key);
  run.lru = lru_.begin();
  bytes_ += Bytes(run);
  return &runs_.emplace(std::move(key), run).first->second;
}

size_t SdlText::Bytes(const Run& run) {
  return (size_t(run.fillW) * size_t(run.fillH) + size_t(run.outlineW) * size_t(run.outlineH)) * 4;
}

void SdlText::Evict(size_t incoming) {
  while ((runs_.size() >= capacity_ || bytes_ + incoming > byteBudget_) && !lru_.empty()) {
    auto it = runs_.find(lru_.back());
    if (it != runs_.end()) {
      bytes_ -= Bytes(it->second);
      if (it->second.fill) SDL_DestroyTexture(it->second.fill);
      if (it->second.outline) SDL_DestroyTexture(it->second.outline);
      runs_.erase(it);
    }
    lru_.pop_back();
  }
}

Vec2 SdlText::Measure(const DrawText& text) {
  Run* run = Find(text);
  return run ? Vec2{float(run->fillW), float(run->fillH)} : Vec2{0, 0};
}

void SdlText::Draw(const DrawText& t) {
  Run* run = Find(t);
  if (!run) return;
  float x = t.rect.x, y = t.rect.y;
  int col = HorizontalColumn(t.align), row = VerticalRow(t.align);
  if (col == 1) x += (t.rect.w - float(run->fillW)) * 0.5f;
  if (col == 2) x += t.rect.w - float(run->fillW);
  if (row == 1) y += (t.rect.h - float(run->fillH)) * 0.5f;
  if (row == 2) y += t.rect.h - float(run->fillH);
  // Whole pixels keep glyph edges crisp.
  x = std::round(x);
  y = std::round(y);
  float o = float(run->outlinePx);

  if (t.shadowOffset.x != 0 || t.shadowOffset.y != 0) {
    if (run->outline)
      Blit(renderer_, run->outline, x - o + t.shadowOffset.x, y - o + t.shadowOffset.y, run->outlineW, run->outlineH,
           t.shadowColor);
    else
      Blit(renderer_, run->fill, x + t.shadowOffset.x, y + t.shadowOffset.y, run->fillW, run->fillH, t.shadowColor);
  }
  if (run->outline) Blit(renderer_, run->outline, x - o, y - o, run->outlineW, run->outlineH, t.outlineColor);
  Blit(renderer_, run->fill, x, y, run->fillW, run->fillH, t.color);
}

}  // namespace rb
