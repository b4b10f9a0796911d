#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/core/Log.h"

namespace rb {

namespace {

constexpr int kMaxTilePieces = 4096;

Uint8 Byte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

bool HasArea(const Rect& r) { return r.w > 0 && r.h > 0; }

// Half-size copy with a 2×2 box filter on premultiplied colour, so transparent texels do not
// darken the edges of what is left.
Image HalfSize(const Image& src) {
  Image out(std::max(1, src.width / 2), std::max(1, src.height / 2));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      uint32_t r = 0, g = 0, b = 0, a = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          uint32_t p = src.At(std::min(src.width - 1, x * 2 + dx), std::min(src.height - 1, y * 2 + dy));
          uint32_t pa = Image::A(p);
          r += Image::R(p) * pa;
          g += Image::G(p) * pa;
          b += Image::B(p) * pa;
          a += pa;
        }
      if (a == 0) {
        out.At(x, y) = 0;
        continue;
      }
      out.At(x, y) = Image::Pack(uint8_t((r + a / 2) / a), uint8_t((g + a / 2) / a), uint8_t((b + a / 2) / a),
                                 uint8_t((a + 2) / 4));
    }
  return out;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target)
    : renderer_(renderer), target_surface_(target), text_(renderer) {
  // The batch is handed to SDL_RenderGeometry as it is.
  static_assert(sizeof(Vertex) == sizeof(SDL_Vertex) && offsetof(Vertex, r) == offsetof(SDL_Vertex, color) &&
                offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  Image white(1, 1, Image::Pack(255, 255, 255, 255));
  white_ = Upload(white);
}

SdlRenderer::~SdlRenderer() {
  for (auto& [key, entry] : textures_)
    for (auto& level : entry.levels)
      if (level.texture) SDL_DestroyTexture(level.texture);
  for (auto& [key, tile] : tiles_)
    if (tile.texture) SDL_DestroyTexture(tile.texture);
  if (white_) SDL_DestroyTexture(white_);
}

SDL_Texture* SdlRenderer::Upload(const Image& image) {
  if (image.Empty()) return nullptr;
  // ARGB8888 is the software renderer's fastest blend path; the pixels stay straight alpha
  // like rb::Image, blended with SDL_BLENDMODE_BLEND.
  SDL_Texture* tex =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!tex) {
    Log::Error("draw: cannot make a {}x{} texture ({})", image.width, image.height, SDL_GetError());
    return nullptr;
  }
  std::vector<uint32_t> argb(image.pixels.size());
  for (size_t i = 0; i < argb.size(); ++i) {
    uint32_t p = image.pixels[i];
    argb[i] = (uint32_t(Image::A(p)) << 24) | (uint32_t(Image::R(p)) << 16) | (uint32_t(Image::G(p)) << 8) |
              uint32_t(Image::B(p));
  }
  SDL_UpdateTexture(tex, nullptr, argb.data(), image.width * 4);
  ++cacheChanges_;
  // The software renderer's linear stretch costs several times its nearest one; the mip
  // levels already keep shrunk sprites smooth there.
  SDL_SetTextureScaleMode(tex, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  return tex;
}

SDL_Texture* SdlRenderer::TextureFor(const DrawQuad& quad, float minification, bool& opaque) {
  const Sprite* key = quad.sprite.get();
  opaque = true;
  if (!key) return white_;
  Entry& e = textures_[key];
  // A different sprite may reuse a freed sprite's address: the weak owner tells them apart.
  auto owner = e.owner.lock();
  if (owner != quad.sprite || e.version != quad.sprite->version) {
    ++cacheChanges_;
    for (auto& level : e.levels)
      if (level.texture) SDL_DestroyTexture(level.texture);
    e.levels.clear();
    e.owner = quad.sprite;
    e.version = quad.sprite->version;
  }
  if (e.levels.empty()) {
    Level base;
    base.texture = Upload(quad.sprite->image);
    base.width = quad.sprite->image.width;
    base.height = quad.sprite->image.height;
    e.levels.push_back(base);
    const auto& px = quad.sprite->image.pixels;
    e.opaque = std::all_of(px.begin(), px.end(), [](uint32_t p) { return Image::A(p) == 255; });
  }
  opaque = e.opaque;
  // Pick the smallest level still at least as large as the quad on screen: the software
  // renderer samples the nearest texel, and a picture shrunk several times over shimmers.
  int want = 0;
  while (minification >= 2.0f && want < 8) {
    minification *= 0.5f;
    ++want;
  }
  while (int(e.levels.size()) <= want) {
    const Level& last = e.levels.back();
    if (last.width <= 4 || last.height <= 4) break;
    Image src = quad.sprite->image;
    for (size_t i = 0; i < e.levels.size(); ++i) src = HalfSize(src);
    Level next;
    next.texture = Upload(src);
    next.width = src.width;
    next.height = src.height;
    if (!next.texture) break;
    e.levels.push_back(next);
  }
  return e.levels[std::min<size_t>(size_t(want), e.levels.size() - 1)].texture;
}

void SdlRenderer::SetClip(const Rect& clip) {
  bool want = HasArea(clip);
  if (want == clipSet_ && (!want || clip == clip_)) return;
  Flush();
  if (record_) {
    Record(want, clip);
  } else if (want) {
    SDL_Rect r{int(std::floor(clip.x)), int(std::floor(clip.y)), 0, 0};
    r.w = int(std::ceil(clip.x + clip.w)) - r.x;
    r.h = int(std::ceil(clip.y + clip.h)) - r.y;
    SDL_RenderSetClipRect(renderer_, &r);
  } else {
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  clip_ = clip;
  clipSet_ = want;
  view_ = ViewWithin(clip);
}

Rect SdlRenderer::ViewWithin(const Rect& clip) const {
  if (!HasArea(clip)) return target_;
  float x0 = std::max(target_.x, clip.x), y0 = std::max(target_.y, clip.y);
  float x1 = std::min(target_.x + target_.w, clip.x + clip.w), y1 = std::min(target_.y + target_.h, clip.y + clip.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void SdlRenderer::Flush() {
  if (indices_.empty()) return;
  if (record_) {
    Record(batchTexture_, batchBlend_, vertices_.size(), indices_.size());
    record_->append(reinterpret_cast<const char*>(vertices_.data()), vertices_.size() * sizeof(Vertex));
    record_->append(reinterpret_cast<const char*>(indices_.data()), indices_.size() * sizeof(int));
  } else {
    SDL_SetTextureBlendMode(batchTexture_, SDL_BlendMode(batchBlend_));
    SDL_RenderGeometry(renderer_, batchTexture_, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                       int(vertices_.size()), indices_.data(), int(indices_.size()));
    ++batches_;
  }
  vertices_.clear();
  indices_.clear();
}

void SdlRenderer::AddQuad(const DrawQuad& q) {
  Uint8 r = Byte(q.color.r), g = Byte(q.color.g), b = Byte(q.color.b), a = Byte(q.color.a);
  AddPiece(q.corners, q.uv.x, q.uv.x + q.uv.w, q.uv.y, q.uv.y + q.uv.h, r, g, b, a);
}

void SdlRenderer::AddPiece(const Vec2 (&corners)[4], float u0, float u1, float v0, float v1, Uint8 r, Uint8 g, Uint8 b,
                           Uint8 a) {
  Vec2 p[4] = {corners[0], corners[1], corners[2], corners[3]};
  const bool axisAligned = p[0].y == p[1].y && p[3].y == p[2].y && p[0].x == p[3].x && p[1].x == p[2].x;
  if (axisAligned && !ClipToView(p, u0, u1, v0, v1)) return;
  // The software renderer cuts a rectangle's edges down to whole pixels, so pieces meeting at a
  // fraction of a pixel (a panel's nine slices) leave a gap between them; rounded corners meet.
  if (axisAligned && software_)
    for (Vec2& c : p) c = {std::round(c.x), std::round(c.y)};
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  int base = int(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({p[i].x, p[i].y, r, g, b, a, us[i], vs[i]});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

// An axis-aligned rectangle reaching past the target is cut down to what shows (plus at most a
// texel): the software renderer scales a rectangle that crosses the target's edge into a
// temporary the size of the whole rectangle, so an arena-sized backdrop cost its full area in
// time and memory every frame. The cut falls on texel edges so the picture does not shift.
bool SdlRenderer::ClipToView(Vec2 (&p)[4], float& u0, float& u1, float& v0, float& v1) const {
  const float x0 = p[0].x, x1 = p[1].x, y0 = p[0].y, y1 = p[3].y;
  const float left = std::min(x0, x1), right = std::max(x0, x1), top = std::min(y0, y1), bottom = std::max(y0, y1);
  const Rect& view = view_;
  if (right <= view.x || left >= view.x + view.w || bottom <= view.y || top >= view.y + view.h) return false;
  if (left >= view.x && right <= view.x + view.w && top >= view.y && bottom <= view.y + view.h) return true;
  // One axis: screen coordinates a0..a1 carry texture coordinates t0..t1 over `texels` texels.
  auto cut = [](float& a0, float& a1, float& t0, float& t1, float lo, float hi, int texels) {
    if (a0 == a1) return;
    auto at = [&](float s) { return t0 + (t1 - t0) * s; };
    float sLo = (lo - a0) / (a1 - a0), sHi = (hi - a0) / (a1 - a0);
    if (sLo > sHi) std::swap(sLo, sHi);
    sLo = std::max(0.0f, sLo);
    sHi = std::min(1.0f, sHi);
    if (sLo <= 0 && sHi >= 1) return;
    // Widen to whole texels: texture coordinates at sLo and sHi, rounded outwards.
    float ta = at(sLo) * float(texels), tb = at(sHi) * float(texels);
    const bool rising = t1 >= t0;
    float ra = rising ? std::floor(ta) : std::ceil(ta), rb = rising ? std::ceil(tb) : std::floor(tb);
    float span = (t1 - t0) * float(texels);
    float sa = std::max(0.0f, (ra - t0 * float(texels)) / span), sb = std::min(1.0f, (rb - t0 * float(texels)) / span);
    float na0 = a0 + (a1 - a0) * sa, na1 = a0 + (a1 - a0) * sb;
    float nt0 = at(sa), nt1 = at(sb);
    a0 = na0;
    a1 = na1;
    t0 = nt0;
    t1 = nt1;
  };
  float ax0 = x0, ax1 = x1, ay0 = y0, ay1 = y1;
  cut(ax0, ax1, u0, u1, view.x, view.x + view.w, batchTexW_);
  cut(ay0, ay1, v0, v1, view.y, view.y + view.h, batchTexH_);
  p[0] = {ax0, ay0};
  p[1] = {ax1, ay0};
  p[2] = {ax1, ay1};
  p[3] = {ax0, ay1};
  return true;
}

// The software renderer with a texture blown up many times (the water's colour ramp spans the
// whole arena): each visible texel is one filled rectangle, which is what nearest sampling
// draws anyway, at the cost of a fill instead of a scaled copy.
bool SdlRenderer::FillMagnified(const DrawQuad& q, int blend) {
  constexpr float kMinTexelPixels = 6;
  constexpr int kMaxTexels = 2048;
  if (q.repeat || !q.sprite || q.sprite->image.Empty()) return false;
  const Vec2 o = q.corners[0], du = q.corners[1] - o, dv = q.corners[3] - o;
  if (du.y != 0 || dv.x != 0 || q.corners[2].x != q.corners[1].x || q.corners[2].y != q.corners[3].y) return false;
  const Image& img = q.sprite->image;
  const float spanU = q.uv.w * float(img.width), spanV = q.uv.h * float(img.height);  // texels across
  if (spanU == 0 || spanV == 0) return false;
  if (std::fabs(du.x) < kMinTexelPixels * std::fabs(spanU) || std::fabs(dv.y) < kMinTexelPixels * std::fabs(spanV))
    return false;
  const Rect& view = view_;
  // Parameter ranges (0..1 along the quad's edges) that show.
  auto range = [](float origin, float d, float lo, float hi, float& s0, float& s1) {
    s0 = (lo - origin) / d;
    s1 = (hi - origin) / d;
    if (s0 > s1) std::swap(s0, s1);
    s0 = std::max(0.0f, s0);
    s1 = std::min(1.0f, s1);
    return s0 < s1;
  };
  float sa, sb, ta, tb;
  if (!range(o.x, du.x, view.x, view.x + view.w, sa, sb) || !range(o.y, dv.y, view.y, view.y + view.h, ta, tb))
    return true;  // nothing of it shows
  const float texU0 = q.uv.x * float(img.width), texV0 = q.uv.y * float(img.height);
  auto texels = [](float t0, float span, float s0, float s1, int& first, int& last) {
    float a = t0 + span * s0, b = t0 + span * s1;
    if (a > b) std::swap(a, b);
    first = int(std::floor(a));
    last = int(std::ceil(b)) - 1;
    if (last < first) last = first;
  };
  int i0, i1, j0, j1;
  texels(texU0, spanU, sa, sb, i0, i1);
  texels(texV0, spanV, ta, tb, j0, j1);
  if (int64_t(i1 - i0 + 1) * int64_t(j1 - j0 + 1) > kMaxTexels) return false;
  Flush();
  WritePending();
  // Opaque texels straight onto the target wait for what comes next: the caustic light over
  // the water then writes fill plus light in one pass instead of adding to a filled screen.
  SDL_Surface* defer = !record_ && !clipSet_ && blend == SDL_BLENDMODE_NONE ? TargetSurface() : nullptr;
  if (record_) Record(blend);
  else if (!defer) SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(blend));
  // Screen edge of texel boundary k along one axis, whole pixels so neighbours meet exactly.
  auto edge = [](float origin, float d, float t0, float span, float k, float s0, float s1) {
    float s = std::clamp((k - t0) / span, s0, s1);
    return std::lround(origin + d * s);
  };
  for (int j = j0; j <= j1; ++j) {
    long ya = edge(o.y, dv.y, texV0, spanV, float(j), ta, tb), yb = edge(o.y, dv.y, texV0, spanV, float(j + 1), ta, tb);
    if (ya > yb) std::swap(ya, yb);
    if (ya == yb) continue;
    const int row = std::clamp(j, 0, img.height - 1);
    for (int i = i0; i <= i1; ++i) {
      long xa = edge(o.x, du.x, texU0, spanU, float(i), sa, sb), xb = edge(o.x, du.x, texU0, spanU, float(i + 1), sa, sb);
      if (xa > xb) std::swap(xa, xb);
      if (xa == xb) continue;
      uint32_t p = img.At(std::clamp(i, 0, img.width - 1), row);
      const Uint8 r = Byte(float(Image::R(p)) / 255.0f * q.color.r), g = Byte(float(Image::G(p)) / 255.0f * q.color.g),
                  b = Byte(float(Image::B(p)) / 255.0f * q.color.b), a = Byte(float(Image::A(p)) / 255.0f * q.color.a);
      SDL_Rect rect{int(xa), int(ya), int(xb - xa), int(yb - ya)};
      if (record_) {
        Record(rect, r, g, b, a);
        continue;
      }
      if (defer) {
        pending_.push_back({rect, SDL_MapRGBA(defer->format, r, g, b, a)});
        continue;
      }
      SDL_SetRenderDrawColor(renderer_, r, g, b, a);
      SDL_RenderFillRect(renderer_, &rect);
    }
  }
  if (!record_ && !defer) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  return true;
}

void SdlRenderer::WritePending() {
  if (pending_.empty()) return;
  SDL_Surface* target = TargetSurface();
  if (target) {
    SDL_RenderFlush(renderer_);
    const bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
    for (const PendingFill& f : pending_) FillPixels(target, f.rect, f.pixel);
    if (locked) SDL_UnlockSurface(target);
  }
  pending_.clear();
}

void SdlRenderer::FillPixels(SDL_Surface* target, SDL_Rect r, uint32_t pixel) {
  // As SDL's fill: cut to the surface, every pixel the mapped colour.
  const SDL_Rect whole{0, 0, target->w, target->h};
  if (!SDL_IntersectRect(&r, &whole, &r)) return;
  for (int y = r.y; y < r.y + r.h; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + size_t(y) * size_t(target->pitch));
    std::fill(out + r.x, out + r.x + r.w, pixel);
  }
}

// The pending fills cover `area` (whole pixels) entirely. Each fill drawn where the light is not,
// and fill plus light (the same saturating add) where it is: one write per pixel, no read.
bool SdlRenderer::FusePending(SDL_Surface* target, const SDL_Rect& area) {
  const SDL_Rect whole{0, 0, target->w, target->h};
  SDL_Rect shown;
  if (!SDL_IntersectRect(&area, &whole, &shown)) return false;
  int64_t covered = 0;
  for (const PendingFill& f : pending_) {
    SDL_Rect in;
    if (SDL_IntersectRect(&f.rect, &shown, &in)) covered += int64_t(in.w) * in.h;
  }
  // The fills of one quad never overlap, so equal areas mean every pixel is covered.
  if (covered != int64_t(shown.w) * shown.h) return false;
  SDL_RenderFlush(renderer_);
  const bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
  for (const PendingFill& f : pending_) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&f.rect, &whole, &r)) continue;
    // The parts outside the light: above, below, left, right.
    const int top = std::max(r.y, shown.y), bottom = std::min(r.y + r.h, shown.y + shown.h);
    if (top >= bottom) {
      FillPixels(target, r, f.pixel);
      continue;
    }
    FillPixels(target, {r.x, r.y, r.w, top - r.y}, f.pixel);
    FillPixels(target, {r.x, bottom, r.w, r.y + r.h - bottom}, f.pixel);
    const int left = std::max(r.x, shown.x), right = std::min(r.x + r.w, shown.x + shown.w);
    if (left >= right) {
      FillPixels(target, {r.x, top, r.w, bottom - top}, f.pixel);
      continue;
    }
    FillPixels(target, {r.x, top, left - r.x, bottom - top}, f.pixel);
    FillPixels(target, {right, top, r.x + r.w - right, bottom - top}, f.pixel);
  }
  if (locked) SDL_UnlockSurface(target);
  return true;
}

bool SdlRenderer::PlanTiled(const DrawQuad& q, int blend, const Rect& view, TilePlan& plan) const {
  if (!q.sprite || q.sprite->image.Empty() || q.uv.w <= 0 || q.uv.h <= 0) return false;
  const Vec2 o = q.corners[0], du = q.corners[1] - o, dv = q.corners[3] - o;
  if (du.y != 0 || dv.x != 0 || du.x <= 0 || dv.y <= 0) return false;
  const Image& img = q.sprite->image;
  const float tileW = du.x / q.uv.w, tileH = dv.y / q.uv.h;  // pixels per whole tile
  // Shrunk well below the picture's size the mip levels serve better; huge tiles are rare.
  if (float(img.width) >= 2 * tileW || float(img.height) >= 2 * tileH || tileW < 4 || tileH < 4 || tileW > 4096 ||
      tileH > 4096)
    return false;
  plan.w = int(std::lround(tileW));
  plan.h = int(std::lround(tileH));
  plan.tint = Image::Pack(Byte(q.color.r), Byte(q.color.g), Byte(q.color.b), Byte(q.color.a));
  // Additive light goes straight into the target's pixels: a saturating add of premultiplied
  // colour is a fraction of the cost of SDL's general additive blit, the costliest thing in a
  // frame. Then the tile needs no texture at all.
  plan.direct = blend == SDL_BLENDMODE_ADD && TargetSurface() != nullptr;
  // What shows: the quad within the view, whole pixels.
  plan.left = int(std::floor(std::max(view.x, o.x)));
  plan.right = int(std::ceil(std::min(view.x + view.w, o.x + du.x)));
  plan.top = int(std::floor(std::max(view.y, o.y)));
  plan.bottom = int(std::ceil(std::min(view.y + view.h, o.y + dv.y)));
  plan.x0 = plan.y0 = 0;
  if (plan.left >= plan.right || plan.top >= plan.bottom) return true;
  // Tile k starts where the texture coordinate is k. Tiles are laid out from the one nearest
  // the middle of the view so the rounding of the tile size drifts at most a few pixels away
  // from where the world puts the pattern.
  auto layout = [](float origin, float u0, float pixels, int size, int lo, int hi, int& firstStart) {
    const float mid = 0.5f * float(lo + hi);
    const float k = std::floor(u0 + (mid - origin) / pixels);
    int start = int(std::lround(origin + (k - u0) * pixels));
    while (start > lo) start -= size;
    while (start + size <= lo) start += size;
    firstStart = start;
  };
  layout(o.x, q.uv.x, tileW, plan.w, plan.left, plan.right, plan.x0);
  layout(o.y, q.uv.y, tileH, plan.h, plan.top, plan.bottom, plan.y0);
  return true;
}

// The software renderer with a repeating pattern laid square on the screen (the caustic light
// over the whole arena): one copy of the tile already at its on-screen size, with the colour
// baked in, blitted unscaled once per visible tile. An unscaled blit clips for free and skips
// the scaled-copy and colour-modulation paths, several times the cost per pixel.
bool SdlRenderer::DrawTiled(const DrawQuad& q, int blend) {
  TilePlan plan;
  if (!PlanTiled(q, blend, view_, plan)) {
    WritePending();
    return false;
  }
  const Image& img = q.sprite->image;
  const int w = plan.w, h = plan.h;
  const uint32_t tint = plan.tint;
  SDL_Surface* direct = plan.direct ? TargetSurface() : nullptr;
  Tile& tile = tiles_[q.sprite.get()];
  if (tile.owner.lock() != q.sprite || tile.version != q.sprite->version || tile.width != w || tile.height != h ||
      tile.tint != tint || tile.direct != (direct != nullptr)) {
    ++cacheChanges_;
    if (tile.texture) SDL_DestroyTexture(tile.texture);
    tile = Tile{q.sprite, q.sprite->version, w, h, tint, nullptr, Image(w, h), direct != nullptr};
    // Each texel of the picture tinted once, then a nearest-texel gather: the camera's zoom
    // following a growing fish remakes the tile every few frames.
    const uint32_t tr = Image::R(tint), tg = Image::G(tint), tb = Image::B(tint), ta = Image::A(tint);
    std::vector<uint32_t> tinted(img.pixels.size());
    for (size_t i = 0; i < tinted.size(); ++i) {
      const uint32_t p = img.pixels[i];
      const uint32_t r = (Image::R(p) * tr + 127) / 255, g = (Image::G(p) * tg + 127) / 255,
                     b = (Image::B(p) * tb + 127) / 255, a = (Image::A(p) * ta + 127) / 255;
      // Direct: the target's own layout (ARGB8888 words), colour times alpha, alpha 0 so the
      // add leaves it alone.
      tinted[i] = direct ? ((r * a + 127) / 255) << 16 | ((g * a + 127) / 255) << 8 | ((b * a + 127) / 255)
                         : Image::Pack(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
    }
    std::vector<int> column(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
      column[size_t(x)] = std::min(img.width - 1, int((float(x) + 0.5f) * float(img.width) / float(w)));
    for (int y = 0; y < h; ++y) {
      const int sy = std::min(img.height - 1, int((float(y) + 0.5f) * float(img.height) / float(h)));
      const uint32_t* in = &tinted[size_t(sy) * size_t(img.width)];
      uint32_t* out = &tile.pixels.At(0, y);
      for (int x = 0; x < w; ++x) out[x] = in[column[size_t(x)]];
    }
    if (!direct) {
      tile.texture = Upload(tile.pixels);
      tile.pixels = Image();
    }
  }
  if (!direct) WritePending();
  if (!direct && !tile.texture) return false;
  Flush();
  if (record_) {
    // The tile is the one cached for this sprite (unchanged while no cache changes).
    Record(q.sprite.get(), plan.w, plan.h, plan.tint, plan.direct, plan.left, plan.right, plan.top, plan.bottom, plan.x0,
           plan.y0, blend);
    return true;
  }
  if (direct) SDL_RenderFlush(renderer_);
  else SDL_SetTextureBlendMode(tile.texture, SDL_BlendMode(blend));
  const int left = plan.left, right = plan.right, top = plan.top, bottom = plan.bottom;
  if (left >= right || top >= bottom) {
    WritePending();
    return true;
  }
  // Over a waiting fill the light and the fill go down together.
  bool fused = false;
  if (direct && !pending_.empty()) {
    fused = FusePending(direct, {left, top, right - left, bottom - top});
    if (!fused) WritePending();
  }
  for (int y = plan.y0; y < bottom; y += h)
    for (int x = plan.x0; x < right; x += w) {
      SDL_Rect dst{std::max(x, left), std::max(y, top), 0, 0};
      dst.w = std::min(x + w, right) - dst.x;
      dst.h = std::min(y + h, bottom) - dst.y;
      if (dst.w <= 0 || dst.h <= 0) continue;
      SDL_Rect src{dst.x - x, dst.y - y, dst.w, dst.h};
      if (fused) {
        for (const PendingFill& f : pending_) {
          SDL_Rect part;
          if (!SDL_IntersectRect(&f.rect, &dst, &part)) continue;
          AddPixels(direct, tile.pixels, src.x + part.x - dst.x, src.y + part.y - dst.y, part.x, part.y, part.w, part.h,
                    &f.pixel);
        }
      } else if (direct) {
        AddPixels(direct, tile.pixels, src.x, src.y, dst.x, dst.y, dst.w, dst.h);
      } else {
        SDL_RenderCopy(renderer_, tile.texture, &src, &dst);
      }
    }
  pending_.clear();
  return true;
}

SDL_Surface* SdlRenderer::TargetSurface() const {
  if (!software_) return nullptr;
  if (target_surface_) return target_surface_;
  // A window's software renderer draws into the window's surface.
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr;
  // Our loops know four-byte pixels with red, green and blue in ARGB order; anything else goes
  // through SDL.
  if (!s || (s->format->format != SDL_PIXELFORMAT_ARGB8888 && s->format->format != SDL_PIXELFORMAT_RGB888)) return nullptr;
  return s;
}

void SdlRenderer::AddPixels(SDL_Surface* target, const Image& source, int sx, int sy, int dx, int dy, int w, int h,
                            const uint32_t* under) {
  // `source` holds target-layout words. Only inside the target (the caller keeps to the clip).
  // With `under`, added to that pixel instead of to what the target holds.
  if (dx < 0) { sx -= dx; w += dx; dx = 0; }
  if (dy < 0) { sy -= dy; h += dy; dy = 0; }
  w = std::min(w, target->w - dx);
  h = std::min(h, target->h - dy);
  if (w <= 0 || h <= 0) return;
  const bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
  for (int y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<uint8_t*>(target->pixels) + size_t(dy + y) * size_t(target->pitch) + size_t(dx) * 4;
    const auto* in = reinterpret_cast<const uint8_t*>(&source.pixels[size_t(sy + y) * size_t(source.width) + size_t(sx)]);
    int x = 0;
    if (under) {
      const auto* u = reinterpret_cast<const uint8_t*>(under);
#ifdef __SSE2__
      const __m128i d = _mm_set1_epi32(int(*under));
      for (; x + 4 <= w; x += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), _mm_adds_epu8(d, a));
      }
#endif
      for (int i = x * 4; i < w * 4; ++i) out[i] = uint8_t(std::min(255, u[i % 4] + in[i]));
      continue;
    }
#ifdef __SSE2__
    for (; x + 4 <= w; x += 4) {
      __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x * 4));
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x * 4));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), _mm_adds_epu8(d, a));
    }
#endif
    for (int i = x * 4; i < w * 4; ++i) out[i] = uint8_t(std::min(255, out[i] + in[i]));
  }
  if (locked) SDL_UnlockSurface(target);
}

// The software renderer with a plain coloured rectangle (shades, bars): a filled rectangle,
// SDL's own blended fill, instead of stretching a one-texel texture over it.
bool SdlRenderer::FillSolid(const DrawQuad& q, int blend) {
  if (q.sprite) return false;
  const Vec2 o = q.corners[0], du = q.corners[1] - o, dv = q.corners[3] - o;
  if (du.y != 0 || dv.x != 0 || q.corners[2].x != q.corners[1].x || q.corners[2].y != q.corners[3].y) return false;
  const long x0 = std::lround(std::min(o.x, o.x + du.x)), x1 = std::lround(std::max(o.x, o.x + du.x));
  const long y0 = std::lround(std::min(o.y, o.y + dv.y)), y1 = std::lround(std::max(o.y, o.y + dv.y));
  if (x1 <= x0 || y1 <= y0) return true;
  Flush();
  // Cut to the target first: a fill far larger than the screen costs nothing extra then.
  const long l = std::max<long>(x0, long(std::floor(view_.x))), r = std::min<long>(x1, long(std::ceil(view_.x + view_.w)));
  const long t = std::max<long>(y0, long(std::floor(view_.y))), b = std::min<long>(y1, long(std::ceil(view_.y + view_.h)));
  if (l >= r || t >= b) return true;
  if (record_) {
    Record(l, t, r, b, Byte(q.color.r), Byte(q.color.g), Byte(q.color.b), Byte(q.color.a), blend);
    return true;
  }
  // A translucent shade straight into the target's pixels: SDL's blended fill works a pixel at a
  // time, and a full-screen dim under a panel cost more than the whole match drawn under it.
  SDL_Surface* direct = blend == SDL_BLENDMODE_BLEND ? TargetSurface() : nullptr;
  if (direct) {
    SDL_RenderFlush(renderer_);
    BlendFill(direct, int(l), int(t), int(r - l), int(b - t), Byte(q.color.r), Byte(q.color.g), Byte(q.color.b),
              Byte(q.color.a));
    return true;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(blend));
  SDL_SetRenderDrawColor(renderer_, Byte(q.color.r), Byte(q.color.g), Byte(q.color.b), Byte(q.color.a));
  SDL_Rect rect{int(l), int(t), int(r - l), int(b - t)};
  SDL_RenderFillRect(renderer_, &rect);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  return true;
}

void SdlRenderer::BlendFill(SDL_Surface* target, int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (x < 0) { w += x; x = 0; }
  if (y < 0) { h += y; y = 0; }
  w = std::min(w, target->w - x);
  h = std::min(h, target->h - y);
  if (w <= 0 || h <= 0) return;
  // SDL's own arithmetic, so the picture is the same to the bit: the colour times alpha, plus
  // the pixel times (255 - alpha), each product divided by 255 and cut down.
  auto mul = [](unsigned p, unsigned q) { return p * q / 255; };
  const unsigned inva = 255u - a;
  // A window's RGB888 surface keeps its top byte at zero, as SDL's fill does.
  const uint32_t alpha = target->format->format == SDL_PIXELFORMAT_ARGB8888 ? uint32_t(a) << 24 : 0;
  const uint32_t add = alpha | mul(r, a) << 16 | mul(g, a) << 8 | mul(b, a);
  const bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
  for (int row = 0; row < h; ++row) {
    auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target->pixels) +
                                            size_t(y + row) * size_t(target->pitch)) + x;
    int i = 0;
#ifdef __SSE2__
    // Per channel in 16 bits: v * inva, then v / 255 exactly as (v + 1 + (v >> 8)) >> 8.
    const __m128i zero = _mm_setzero_si128(), k = _mm_set1_epi16(short(inva)), one = _mm_set1_epi16(1);
    const __m128i addv = _mm_set1_epi32(int(add));
    for (; i + 4 <= w; i += 4) {
      __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
      __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), k);
      __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), k);
      lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, one), _mm_srli_epi16(lo, 8)), 8);
      hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, one), _mm_srli_epi16(hi, 8)), 8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(_mm_packus_epi16(lo, hi), addv));
    }
#endif
    for (; i < w; ++i) {
      const uint32_t p = out[i];
      out[i] = (mul(p >> 24, inva) << 24 | mul((p >> 16) & 255, inva) << 16 | mul((p >> 8) & 255, inva) << 8 |
                mul(p & 255, inva)) +
               add;
    }
  }
  if (locked) SDL_UnlockSurface(target);
}

void SdlRenderer::AddRepeatQuad(const DrawQuad& q) {
  // SDL has no wrapping texture mode: cut the quad into whole-tile pieces, each sampling
  // inside 0..1, all sent in the same batch.
  const float u0 = q.uv.x, v0 = q.uv.y, uw = q.uv.w, vh = q.uv.h;
  if (uw == 0 || vh == 0) return;
  float uLo = std::min(u0, u0 + uw), uHi = std::max(u0, u0 + uw);
  float vLo = std::min(v0, v0 + vh), vHi = std::max(v0, v0 + vh);
  int i0 = int(std::floor(uLo)), i1 = int(std::ceil(uHi)), j0 = int(std::floor(vLo)), j1 = int(std::ceil(vHi));
  if (int64_t(i1 - i0) * int64_t(j1 - j0) > kMaxTilePieces) {
    if (!warnedTiles_) Log::Error("draw: a repeating quad needs over {} tiles; drawn stretched instead", kMaxTilePieces);
    warnedTiles_ = true;
    DrawQuad stretched = q;
    stretched.uv = {0, 0, 1, 1};
    AddQuad(stretched);
    return;
  }
  Uint8 r = Byte(q.color.r), g = Byte(q.color.g), b = Byte(q.color.b), a = Byte(q.color.a);
  Vec2 origin = q.corners[0], du = q.corners[1] - q.corners[0], dv = q.corners[3] - q.corners[0];
  // The software renderer draws axis-aligned pieces as rectangles with rounded edges, so two
  // pieces meeting at a fractional pixel would both cover it (a bright seam when additive).
  // Whole-pixel piece corners meet exactly.
  const bool snap = du.y == 0 && dv.x == 0;
  for (int j = j0; j < j1; ++j) {
    float va = std::max(vLo, float(j)), vb = std::min(vHi, float(j + 1));
    if (vb <= va) continue;
    float ta = (va - v0) / vh, tb = (vb - v0) / vh;
    for (int i = i0; i < i1; ++i) {
      float ua = std::max(uLo, float(i)), ub = std::min(uHi, float(i + 1));
      if (ub <= ua) continue;
      float sa = (ua - u0) / uw, sb = (ub - u0) / uw;
      const float ss[4] = {sa, sb, sb, sa}, ts[4] = {ta, ta, tb, tb};
      Vec2 piece[4];
      for (int k = 0; k < 4; ++k) {
        piece[k] = origin + du * ss[k] + dv * ts[k];
        if (snap) piece[k] = {std::round(piece[k].x), std::round(piece[k].y)};
      }
      AddPiece(piece, ua - float(i), ub - float(i), va - float(j), vb - float(j), r, g, b, a);
    }
  }
}

bool SdlRenderer::CopyRotated(const DrawQuad& q, SDL_Texture* texture, int blend) {
  // The software renderer's rotated blit is several times cheaper than its general triangle
  // fill; used for turned rectangles showing whole or part of a texture (the fish).
  Vec2 du = q.corners[1] - q.corners[0], dv = q.corners[3] - q.corners[0];
  float w = du.Length(), h = dv.Length();
  if (w < 1 || h < 1 || std::fabs(Vec2::Dot(du, dv)) > 1e-3f * w * h) return false;
  if (std::fabs(du.y) < 1e-3f * w) return false;  // not turned: the geometry path is a plain blit
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  float u0 = std::min(q.uv.x, q.uv.x + q.uv.w), v0 = std::min(q.uv.y, q.uv.y + q.uv.h);
  if (u0 < -1e-4f || v0 < -1e-4f || u0 + std::fabs(q.uv.w) > 1.0001f || v0 + std::fabs(q.uv.h) > 1.0001f) return false;
  SDL_Rect src{int(std::lround(u0 * float(tw))), int(std::lround(v0 * float(th))),
               std::max(1, int(std::lround(std::fabs(q.uv.w) * float(tw)))),
               std::max(1, int(std::lround(std::fabs(q.uv.h) * float(th))))};
  int flip = (q.uv.w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (q.uv.h < 0 ? SDL_FLIP_VERTICAL : 0);
  // Corners wound the other way round are a mirror image.
  if (du.x * dv.y - du.y * dv.x < 0) flip ^= SDL_FLIP_VERTICAL;
  Vec2 centre = (q.corners[0] + q.corners[2]) * 0.5f;
  SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
  double angle = std::atan2(double(du.y), double(du.x)) * 180.0 / 3.14159265358979323846;
  Flush();
  if (record_) {
    Record(texture, src, dst, angle, flip, Byte(q.color.r), Byte(q.color.g), Byte(q.color.b), Byte(q.color.a), blend);
    return true;
  }
  SDL_SetTextureBlendMode(texture, SDL_BlendMode(blend));
  SDL_SetTextureColorMod(texture, Byte(q.color.r), Byte(q.color.g), Byte(q.color.b));
  SDL_SetTextureAlphaMod(texture, Byte(q.color.a));
  SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, nullptr, SDL_RendererFlip(flip));
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
}

bool SdlRenderer::DrawIfChanged(const DrawList& list) {
  // Work out what this frame would hand SDL, without drawing. SDL draws the same pixels from
  // the same commands, and the caches the commands name (textures, tiles) are unchanged when
  // none was made or freed since the last picture.
  key_.clear();
  record_ = &key_;
  Draw(list);
  record_ = nullptr;
  if (lastValid_ && key_ == lastKey_ && cacheChanges_ == drawnChanges_) return false;
  Draw(list);
  lastKey_.swap(key_);
  lastValid_ = true;
  return true;
}

// Whether the list's first item paints every pixel of the target with an opaque picture at full
// alpha (then nothing of the clear colour could show).
bool SdlRenderer::CoversOpaquely(const DrawList& list, int width, int height) {
  if (list.items.empty() || list.items.front().kind != DrawItem::Kind::Quad) return false;
  const DrawItem& item = list.items.front();
  const DrawQuad& q = item.quad;
  if (HasArea(item.clip) || !q.sprite || q.sprite->image.Empty() || q.repeat || q.blend != BlendMode::Alpha ||
      q.color.a < 1.0f || q.uv.x != 0 || q.uv.y != 0 || q.uv.w != 1 || q.uv.h != 1)
    return false;
  const Vec2* p = q.corners;
  if (p[0].y != p[1].y || p[3].y != p[2].y || p[0].x != p[3].x || p[1].x != p[2].x) return false;
  if (std::min(p[0].x, p[1].x) > 0 || std::max(p[0].x, p[1].x) < float(width) || std::min(p[0].y, p[3].y) > 0 ||
      std::max(p[0].y, p[3].y) < float(height))
    return false;
  bool opaque = false;
  TextureFor(q, 1.0f, opaque);
  return opaque;
}

void SdlRenderer::Draw(const DrawList& list) {
  const Color& c = list.clearColor;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  clipSet_ = false;
  // The software renderer's clear is a pass over every pixel; the water already paints them all.
  const bool cleared = !(software_ && CoversOpaquely(list, outW, outH));
  if (record_) {
    Record(Byte(c.r), Byte(c.g), Byte(c.b), outW, outH, cleared);
  } else {
    lastValid_ = false;
    batches_ = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
    if (cleared) SDL_RenderClear(renderer_);
  }
  target_ = {0, 0, float(outW), float(outH)};
  view_ = target_;

  for (const DrawItem& item : list.items) {
    // Fills still waiting go down before anything but repeating light that may go over them.
    if (!pending_.empty() && (item.kind != DrawItem::Kind::Quad || !item.quad.repeat ||
                              item.quad.blend != BlendMode::Additive || !item.quad.sprite))
      WritePending();
    if (item.kind == DrawItem::Kind::Text) {
      Flush();
      SetClip(item.text.clip);
      if (record_) RecordText(item.text);
      else text_.Draw(item.text);
      continue;
    }
    const DrawQuad& q = item.quad;
    if (q.color.a <= 0) continue;
    SetClip(item.clip);
    float minification = 1.0f;
    if (q.sprite && !q.sprite->image.Empty()) {
      float screenW = (q.corners[1] - q.corners[0]).Length(), screenH = (q.corners[3] - q.corners[0]).Length();
      float texW = std::fabs(q.uv.w) * float(q.sprite->image.width);
      float texH = std::fabs(q.uv.h) * float(q.sprite->image.height);
      if (screenW > 0.5f && screenH > 0.5f) minification = std::min(texW / screenW, texH / screenH);
    }
    bool opaque = false;
    SDL_Texture* tex = TextureFor(q, minification, opaque);
    if (!tex) continue;
    // Opaque pictures drawn at full alpha need no blending: much cheaper for the backdrop.
    SDL_BlendMode blend = q.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                          : (opaque && q.color.a >= 1.0f) ? SDL_BLENDMODE_NONE
                                                          : SDL_BLENDMODE_BLEND;
    if (software_ && !q.repeat && CopyRotated(q, tex, int(blend))) continue;
    if (software_ && FillSolid(q, int(blend))) continue;
    if (software_ && FillMagnified(q, int(blend))) continue;
    if (software_ && q.repeat && DrawTiled(q, int(blend))) continue;
    if (tex != batchTexture_ || int(blend) != batchBlend_) {
      Flush();
      batchTexture_ = tex;
      batchBlend_ = int(blend);
      SDL_QueryTexture(tex, nullptr, nullptr, &batchTexW_, &batchTexH_);
    }
    if (q.repeat) AddRepeatQuad(q);
    else AddQuad(q);
  }
  WritePending();
  Flush();
  clipSet_ = false;
  batchTexture_ = nullptr;
  if (record_) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (++frames_ % 60 == 0) DropDeadSprites();
  drawnChanges_ = cacheChanges_;
}

void SdlRenderer::RecordText(const DrawText& t) {
  Record(t.text.size());
  record_->append(t.text);
  Record(t.rect, t.fontSize, t.color, t.align, t.bold, t.wrap, t.outline, t.outlineColor, t.shadowOffset, t.shadowColor,
         t.clip);
}

void SdlRenderer::DropDeadSprites() {
  for (auto it = tiles_.begin(); it != tiles_.end();) {
    if (it->second.owner.expired()) {
      ++cacheChanges_;
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = tiles_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      ++cacheChanges_;
      for (auto& level : it->second.levels)
        if (level.texture) SDL_DestroyTexture(level.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace rb
