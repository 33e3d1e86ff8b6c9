#pragma once
// The two smallest builders every scene uses: a child object at a place, and a sprite on it. The
// arena's and the menus' kits both hand them on.
#include <glm/glm.hpp>

#include <string>
#include <utility>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

namespace scene::scenekit {

inline kel::Object& Child(kel::Object& parent, const std::string& name,
                          glm::vec3 at = glm::vec3(0.0f)) {
  kel::Object& o = parent.scene().Create(name, &parent);
  o.localPosition = at;
  return o;
}

inline kel::SpriteRenderer& Sprite(kel::Object& o, kel::TexturePtr texture, glm::vec2 size,
                                   int drawLayer, kel::BlendMode blend = kel::BlendMode::Alpha,
                                   glm::vec4 color = glm::vec4(1.0f)) {
  auto& s = o.Add<kel::SpriteRenderer>(std::move(texture), size);
  s.layer = drawLayer;
  s.blend = blend;
  s.color = color;
  return s;
}

}  // namespace scene::scenekit
