#pragma once
// What nodes draw into. The game never sees GL: nodes hand textured quads to a
// Renderer, which batches consecutive quads that share texture and stencil
// state into one draw call, whatever their blend mode.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Sprite.h"

namespace eng {

class Texture2D;

struct QuadVertex {
    float x = 0, y = 0;                          // design units
    float u = 0, v = 0;                          // 0..1, v from the top of the texture
    uint8_t r = 255, g = 255, b = 255, a = 255;  // premultiplied colour
};

struct FrameCounters {
    unsigned drawCalls = 0;
    unsigned quads = 0;
};

// Bytes of the pictures the renderer holds on the GPU (as it uploaded them), now and at most.
struct TextureMemory {
    std::size_t bytes = 0;
    std::size_t peakBytes = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Viewport in pixels; the design area is stretched over it (exact fit).
    virtual void beginFrame(int viewportWidth, int viewportHeight, const Size& designSize) = 0;
    // Corners in order bottom-left, bottom-right, top-right, top-left.
    // A null texture draws the vertex colour alone.
    virtual void drawQuad(Texture2D* texture, const QuadVertex corners[4], BlendMode blend) = 0;
    // Stencil: what is drawn between beginStencilWrite and beginStencilTest
    // marks the stencil (pixels with alpha above the threshold; a threshold of
    // 1 or more marks every drawn pixel); what is drawn after beginStencilTest
    // shows only inside (or, inverted, outside) the mark. Pairs may nest: an
    // inner mask shows only where the outer one does.
    virtual void beginStencilWrite(float alphaThreshold) = 0;
    virtual void beginStencilTest(bool inverted) = 0;
    virtual void endStencil() = 0;
    virtual void endFrame() = 0;
    // The last finished frame as RGBA rows from the top; false when not available.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;

    // The picture will be drawn soon: it may go up to the GPU ahead of its first draw (one
    // waiting picture a frame, once its pixels are decoded), so that first draw is not held up.
    virtual void prepare(Texture2D* texture) { (void)texture; }
    // The picture goes up to the GPU now, if its pixels are in: before a first frame, whose first
    // question to the context (the program's link, which waits for the GPU) then comes after the
    // uploads instead of before them.
    virtual void uploadNow(Texture2D* texture) { (void)texture; }

    const FrameCounters& lastFrame() const { return last_; }
    const TextureMemory& textureMemory() const { return textures_; }

protected:
    FrameCounters current_;
    FrameCounters last_;
    TextureMemory textures_;
};

}  // namespace eng
