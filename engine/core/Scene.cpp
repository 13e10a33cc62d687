/*
 * Provides full-area container nodes and a layer that paints itself as one flat rectangle. Scenes
 * and layers take their size from the Director when initialised, with anchor and position at the
 * origin. The coloured layer builds on that setup, then replaces the size and keeps its colour in
 * the node's own colour and opacity.
 */
#include "engine/Scene.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace eng {

namespace {

void fillDesignArea(Node& node) {
    node.setContentSize(Director::instance().getWinSize());
    node.setAnchorPoint({0.f, 0.f});
    node.setPosition(0.f, 0.f);
}

}  // namespace

Scene* Scene::create() { return makePooled<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    fillDesignArea(*this);
    return true;
}

Layer* Layer::create() { return makePooled<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    fillDesignArea(*this);
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size s = Director::instance().getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return makePooledWith<LayerColor>([&](LayerColor& l) { return l.initWithColor(color, width, height); });
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Must follow Layer::init, which sets the size to the whole design area.
    setContentSize(Size(width, height));
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

// Alpha comes from the opacity argument, while red, green and blue come from color_ at each draw.
void LayerColor::draw(Renderer& renderer, const Affine& transform, uint8_t opacity) {
    if (opacity == 0) return;
    const float w = contentSize_.width, h = contentSize_.height;
    const Vec2 local[4] = {{0.f, 0.f}, {w, 0.f}, {w, h}, {0.f, h}};
    // Premultiplied: the colour is scaled by the shown opacity.
    const auto pre = [opacity](uint8_t c) { return uint8_t(unsigned(c) * opacity / 255u); };
    QuadVertex corners[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = transform.apply(local[i]);
        corners[i].x = p.x;
        corners[i].y = p.y;
        // Division truncates: red 200 at opacity 128 gives 25600 / 255 = 100.
        corners[i].r = pre(color_.r);
        corners[i].g = pre(color_.g);
        corners[i].b = pre(color_.b);
        corners[i].a = opacity;
    }
    renderer.drawQuad(nullptr, corners, BlendMode::Normal);
}

}  // namespace eng
