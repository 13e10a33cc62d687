#include "engine/ClippingNode.h"

#include "engine/Renderer.h"

namespace eng {

ClippingNode* ClippingNode::create() { return makePooled<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    return makePooledWith<ClippingNode>([&](ClippingNode& c) { return c.initWithStencil(stencil); });
}

bool ClippingNode::init() { return Node::init(); }

bool ClippingNode::initWithStencil(Node* stencil) {
    if (!init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    RefPtr<Node> old = stencil_;
    // The stencil is not a child, but it lives and dies with this node's time in
    // the running scene, so that actions on it (a shrinking spotlight) run.
    if (old) {
        if (running_) old->onExit();
        // Dropped for good: its actions must not keep it alive in the action manager.
        old->cleanup();
    }
    stencil_ = stencil;
    if (running_ && stencil) stencil->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    Node::cleanup();
    if (stencil_) stencil_->cleanup();
}

void ClippingNode::visit(Renderer& renderer, const Affine& parentTransform, uint8_t parentOpacity) {
    if (!visible_) return;
    if (!stencil_) {
        Node::visit(renderer, parentTransform, parentOpacity);
        return;
    }
    const Affine transform = parentTransform * getNodeToParentTransform();
    renderer.beginStencilWrite(threshold_);
    // The mask's shape is what counts; this node's fading must not thin it.
    stencil_->visit(renderer, transform, 255);
    renderer.beginStencilTest(inverted_);
    Node::visit(renderer, parentTransform, parentOpacity);
    renderer.endStencil();
}

}  // namespace eng
