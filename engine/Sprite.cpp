/*
 * Draws one texture from the engine's cache and takes its size from it; with no texture the sprite
 * is 0 x 0 and draws nothing.
 */
#include "engine/Sprite.h"

#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace fw {

std::shared_ptr<Sprite> Sprite::create(const std::string& picture) {
  auto sprite = std::make_shared<Sprite>();
  sprite->setPicture(picture);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::create() {
  return std::make_shared<Sprite>();
}

Sprite::Sprite() {
  setAnchorPoint({0.5f, 0.5f});
}

void Sprite::setPicture(const std::string& picture) {
  pictureName_ = picture;
  // No engine yet (a node built at load time): the name is kept, nothing is shown.
  if (picture.empty() || !Engine::exists()) {
    texture_.reset();
    setContentSize({0, 0});
    return;
  }
  texture_ = textures().get(picture);
  // The size is known as soon as get returns, even while a worker still decodes the pixels, so
  // layout need not wait for them.
  setContentSize({static_cast<float>(texture_->width), static_cast<float>(texture_->height)});
}

void Sprite::draw(Renderer& renderer, const Affine& toWorld) {
  if (!texture_) return;
  renderer.drawTexture(*texture_, toWorld, getOpacity(), getColor(), flipX_, flipY_);
}

}  // namespace fw
