#pragma once
// Full-screen containers: the scene (root of what is shown), a layer, and a
// layer filled with one colour.

#include "engine/Node.h"

namespace eng {

// Content size = the design size; anchor (0, 0) at (0, 0).
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

// Content size = the design size; anchor (0, 0) at (0, 0).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

class LayerColor : public Layer {
public:
    // Full design size.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const Affine& transform, uint8_t opacity) override;
};

}  // namespace eng
