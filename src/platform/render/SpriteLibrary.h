#pragma once
// Named sprites, filled once at start-up by the art generators and shared by every scene.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Image.h"

namespace rb {

class SpriteLibrary {
 public:
  /// Adds or replaces the sprite under `name`; returns the stored sprite.
  std::shared_ptr<Sprite> Add(std::string name, Sprite sprite) {
    sprite.name = name;
    auto ptr = std::make_shared<Sprite>(std::move(sprite));
    sprites_[std::move(name)] = ptr;
    return ptr;
  }
  /// The sprite under `name`, or none (with an error line naming it) when it was never added.
  std::shared_ptr<Sprite> Find(const std::string& name) const {
    auto it = sprites_.find(name);
    if (it == sprites_.end()) {
      Log::Error("sprite \"{}\" is not in the library; check the art generator's names", name);
      return nullptr;
    }
    return it->second;
  }
  bool Has(const std::string& name) const { return sprites_.count(name) != 0; }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : sprites_) out.push_back(k);
    return out;
  }
  size_t Size() const { return sprites_.size(); }

 private:
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

}  // namespace rb
