#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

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

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer), text_(renderer) {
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
  if (want) {
    SDL_Rect r{int(std::floor(clip.x)), int(std::floor(clip.y)), 0, 0};
    r.w = int(std::ceil(clip.x + clip.w)) - r.x;
    r.h = int(std::ceil(clip.y + clip.h)) - r.y;
    SDL_RenderSetClipRect(renderer_, &r);
  } else {
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  clip_ = clip;
  clipSet_ = want;
}

void SdlRenderer::Flush() {
  if (indices_.empty()) return;
  SDL_SetTextureBlendMode(batchTexture_, SDL_BlendMode(batchBlend_));
  SDL_RenderGeometry(renderer_, batchTexture_, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                     int(vertices_.size()), indices_.data(), int(indices_.size()));
  ++batches_;
  vertices_.clear();
  indices_.clear();
}

void SdlRenderer::AddQuad(const DrawQuad& q) {
  Uint8 r = Byte(q.color.r), g = Byte(q.color.g), b = Byte(q.color.b), a = Byte(q.color.a);
  const float u0 = q.uv.x, v0 = q.uv.y, u1 = q.uv.x + q.uv.w, v1 = q.uv.y + q.uv.h;
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  int base = int(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({q.corners[i].x, q.corners[i].y, r, g, b, a, us[i], vs[i]});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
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
      int base = int(vertices_.size());
      const float ss[4] = {sa, sb, sb, sa}, ts[4] = {ta, ta, tb, tb};
      const float us[4] = {ua - float(i), ub - float(i), ub - float(i), ua - float(i)};
      const float vs[4] = {va - float(j), va - float(j), vb - float(j), vb - float(j)};
      for (int k = 0; k < 4; ++k) {
        Vec2 p = origin + du * ss[k] + dv * ts[k];
        if (snap) p = {std::round(p.x), std::round(p.y)};
        vertices_.push_back({p.x, p.y, r, g, b, a, us[k], vs[k]});
      }
      for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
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
  SDL_SetTextureBlendMode(texture, SDL_BlendMode(blend));
  SDL_SetTextureColorMod(texture, Byte(q.color.r), Byte(q.color.g), Byte(q.color.b));
  SDL_SetTextureAlphaMod(texture, Byte(q.color.a));
  SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, nullptr, SDL_RendererFlip(flip));
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
}

void SdlRenderer::Draw(const DrawList& list) {
  batches_ = 0;
  const Color& c = list.clearColor;
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipSet_ = false;
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
  SDL_RenderClear(renderer_);

  for (const DrawItem& item : list.items) {
    if (item.kind == DrawItem::Kind::Text) {
      Flush();
      SetClip(item.text.clip);
      text_.Draw(item.text);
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
    if (tex != batchTexture_ || int(blend) != batchBlend_) {
      Flush();
      batchTexture_ = tex;
      batchBlend_ = int(blend);
    }
    if (q.repeat) AddRepeatQuad(q);
    else AddQuad(q);
  }
  Flush();
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipSet_ = false;
  batchTexture_ = nullptr;
  if (++frames_ % 60 == 0) DropDeadSprites();
}

void SdlRenderer::DropDeadSprites() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      for (auto& level : it->second.levels)
        if (level.texture) SDL_DestroyTexture(level.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace rb
