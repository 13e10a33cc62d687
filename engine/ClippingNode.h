#pragma once
// Draws its children only where the stencil node has (or, inverted, has not)
// pixels with alpha above the threshold. The stencil is drawn into the
// stencil buffer only, never shown; it lives in the clipping node's space.

#include "engine/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool initWithStencil(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // 0..1: stencil pixels with alpha above it count. 1 (the default) tests no
    // alpha at all: everything the stencil draws counts, transparent pixels too.
    void setAlphaThreshold(float threshold) { threshold_ = threshold; }
    float getAlphaThreshold() const { return threshold_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const Affine& parentTransform, uint8_t parentOpacity) override;

private:
    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float threshold_ = 1.f;
};

}  // namespace eng
