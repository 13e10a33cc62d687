#pragma once
// The OpenGL ES 2 renderer (also runs on desktop GL 2.1 compatibility and 3.x
// core contexts). One shader, premultiplied alpha, and a batcher that merges
// consecutive quads with the same texture and stencil state into one indexed
// draw call: normal and additive quads share one blend function, only opaque
// pictures (drawn with blending off) end a batch of their own, and solid colour
// quads join the batch of a page that has a white block (see Texture2D).
//
// Needs a current GL context for its whole life (create it after the context,
// destroy it before). Textures are uploaded on first use.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Renderer.h"
#include "engine/platform/GlApi.h"
#include "engine/platform/GlWindow.h"

namespace eng {

// What the renderer is told about its context instead of asking it.
struct GlSetup {
    // Set up without a question that waits for the context: where every such question is a
    // round trip to another process that may be busy (a browser's GPU process, which in a
    // freshly started browser composites slowly for a while), each can cost a frame's time.
    // The shading dialect comes from `profile`, the stencil bits from `stencilBits`, and whether
    // the shaders compiled and linked and the set-up raised no error is checked when the second
    // frame begins (setupFailed()).
    bool checkAfterFirstFrame = false;
    GlProfile profile = GlProfile::Es2;
    int stencilBits = 0;
};

class GlRenderer : public Renderer {
public:
    // Null (with a log line) when the context lacks what the renderer needs.
    static std::unique_ptr<GlRenderer> create(const GlSetup& setup = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void beginFrame(int viewportWidth, int viewportHeight, const Size& designSize) override;
    void drawQuad(Texture2D* texture, const QuadVertex corners[4], BlendMode blend) override;
    void beginStencilWrite(float alphaThreshold) override;
    void beginStencilTest(bool inverted) override;
    void endStencil() override;
    void endFrame() override;
    void prepare(Texture2D* texture) override;
    void uploadNow(Texture2D* texture) override;
    // Reads the back buffer: call after endFrame and before the window swaps.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

    // Blocks until the GPU has finished every command so far (timing, capture).
    void finish() { gl_.Finish(); }
    // Colour the frame starts from (default opaque black).
    void setClearColor(const Color4B& colour) { clear_ = colour; }
    // "OpenGL ES 3.2 Mesa ..." and the like, for the log.
    const std::string& description() const { return description_; }
    bool hasStencil() const { return stencilBits_ > 0; }
    // Set up with GlSetup::checkAfterFirstFrame: the checks found the context cannot run the
    // renderer (logged); it draws nothing from then on and should be dropped.
    bool setupFailed() const { return setupFailed_; }
    // False while checks left for after the first frame are still to come.
    bool setupChecked() const { return !checksPending_; }

private:
    GlRenderer() = default;
    // The set-up steps of create(), in order; each false step logs why.
    bool init(const GlSetup& setup);
    // The GL functions, the context's description and its shading dialect.
    bool readContext();
    // Stencil bits (-1: ask the context) and the largest texture.
    void readLimits(int knownStencilBits = -1);
    bool buildProgram();
    GLuint compileShader(GLenum type, const char* prefix, const char* body);
    bool shaderCompiled(GLuint shader, GLenum type);
    bool programLinked();
    bool noSetupError();
    // The version (null without a context); sets description_.
    const char* describeContext();
    // The checks GlSetup::checkAfterFirstFrame left for the second frame.
    void runLateChecks();
    // While a clipping mask is written, what is not above `threshold` leaves no mark; a negative
    // one turns the test off.
    void setMaskAlphaTest(float threshold);
    // The vertex array (core GL), the vertex buffer and the shared quad indices.
    void makeBuffers();
    void makeWhiteTexture();
    void flush();
    void applyStencilTest();
    GLuint handleFor(Texture2D* texture);
    void deletePending();
    static void releaseHandle(unsigned handle, unsigned owner);

    enum class Dialect { Es100, Desktop120, Core330 };
    struct StencilLevel {
        GLuint bit = 0;
        bool inverted = false;
    };

    gl::Api gl_;
    unsigned id_ = 0;
    Dialect dialect_ = Dialect::Es100;
    std::string description_;
    GLuint program_ = 0, vbo_ = 0, ibo_ = 0, vao_ = 0, white_ = 0;
    // The clipping mask's uniforms, looked up when a first mask is written (setMaskAlphaTest).
    GLint uWritingMask_ = -1, uThreshold_ = -1;
    bool maskUniformsFound_ = false;
    bool checksPending_ = false;
    unsigned framesEnded_ = 0;
    bool setupFailed_ = false;
    GLuint vertexShader_ = 0, fragmentShader_ = 0;  // kept for the late checks' logs
    int stencilBits_ = 0;
    GLint maxTextureSize_ = 0;

    std::vector<QuadVertex> batch_;
    Texture2D* batchTexture_ = nullptr;
    bool batchOpaque_ = false;  // drawn with blending off
    bool blending_ = true;
    GLuint boundTexture_ = 0;

    std::vector<StencilLevel> stencil_;
    int stencilOverflow_ = 0;  // masks nested deeper than the stencil has bits
    bool writingStencil_ = false;
    bool warnedNoStencil_ = false;

    bool inFrame_ = false;
    bool frameReady_ = false;
    int viewportW_ = 0, viewportH_ = 0;
    Color4B clear_{0, 0, 0, 255};
    std::vector<unsigned> pendingDeletes_;
    std::unordered_map<unsigned, std::size_t> uploadedBytes_;  // by handle
    std::vector<RefPtr<Texture2D>> toPrepare_;                 // see prepare
    std::unordered_set<std::string> reportedUndecoded_;
};

// The renderer for the current GL context, as the hosts use it; null (with a log line) on failure.
std::unique_ptr<Renderer> makeGlRenderer(const GlSetup& setup = {});

}  // namespace eng
