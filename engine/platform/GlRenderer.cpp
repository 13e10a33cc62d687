#include "engine/platform/GlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>

#include "engine/Log.h"
#include "engine/Texture.h"

namespace eng {

namespace {

// Quads per draw call at most; 4 vertices each must stay addressable by 16-bit indices.
constexpr std::size_t kMaxBatchQuads = 8192;
// 8192 * 4 = 32768 vertices, so the highest index is 32767.
static_assert(kMaxBatchQuads * 4 <= 65536);

constexpr GLenum kContextProfileMask = 0x9126;  // desktop GL 3.2+
constexpr GLint kContextCoreProfileBit = 0x1;
constexpr GLenum kStencilAttachment = 0x1802;  // GL_STENCIL, default framebuffer
constexpr GLenum kAttachmentStencilSize = 0x8217;

constexpr GLuint kAttribPosition = 0, kAttribTexCoord = 1, kAttribColor = 2, kAttribProjection = 3;

// The projection is an attribute without an array (one value for every vertex), not a uniform:
// its place is bound before linking, so nothing has to be asked of the context to set it (a
// uniform's place is asked for, and in a browser that waits for the GPU process).
const char* const kVertexBody = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute vec4 a_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * a_projection.xy + a_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// Textures and vertex colours are premultiplied. The sampler keeps its first unit and the mask
// test stays off at their default values, so a frame without clipping masks sets no uniform;
// the mask's uniforms are looked up when a first mask is written.
const char* const kFragmentBody = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
uniform sampler2D u_texture;
uniform bool u_writingMask;
uniform float u_alphaThreshold;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    vec4 colour = texture2D(u_texture, v_texCoord) * v_color;
    if (u_writingMask && colour.a <= u_alphaThreshold) discard;
    gl_FragColor = colour;
}
)";

// Lets the static releaseHandle find a renderer by id. Textures keep the id rather than a pointer,
// so one that outlives its renderer finds no entry instead of a dangling address.
std::map<unsigned, GlRenderer*>& liveRenderers() {
    static std::map<unsigned, GlRenderer*> live;
    return live;
}
// Starts at 1 because an id_ of 0 marks a renderer that never finished init.
unsigned gNextId = 1;

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(const GlSetup& setup) {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());  // owned by the unique_ptr
    if (!renderer->init(setup)) return nullptr;
    return renderer;
}

std::unique_ptr<Renderer> makeGlRenderer(const GlSetup& setup) { return GlRenderer::create(setup); }

// Called from Texture2D's destructor, possibly while another context is current or none is, so it
// makes no GL call. A handle whose owner is gone is dropped.
void GlRenderer::releaseHandle(unsigned handle, unsigned owner) {
    auto& live = liveRenderers();
    auto it = live.find(owner);
    // Deleted at the next frame, when this renderer's context is surely current.
    if (it != live.end()) it->second->pendingDeletes_.push_back(handle);
}

bool GlRenderer::init(const GlSetup& setup) {
    if (setup.checkAfterFirstFrame) {
        std::string missing;
        if (!gl_.load(missing)) {
            ENG_LOG("GlRenderer: no usable GL context (%s not found)", missing.c_str());
            return false;
        }
        checksPending_ = true;
        dialect_ = setup.profile == GlProfile::DesktopCore     ? Dialect::Core330
                   : setup.profile == GlProfile::DesktopCompat ? Dialect::Desktop120
                                                               : Dialect::Es100;
        readLimits(setup.stencilBits);
    } else if (!readContext()) {
        return false;
    }
    if (!buildProgram()) return false;
    makeBuffers();
    makeWhiteTexture();
    if (!checksPending_ && !noSetupError()) return false;
    batch_.reserve(kMaxBatchQuads * 4);
    id_ = gNextId++;
    if (liveRenderers().empty()) Texture2D::setHandleReleaser(&GlRenderer::releaseHandle);
    liveRenderers()[id_] = this;
    if (!checksPending_) ENG_LOG("GlRenderer: %s", description_.c_str());
    return true;
}

bool GlRenderer::noSetupError() {
    const GLenum error = gl_.GetError();
    if (error == GL_NO_ERROR) return true;
    // Checked after the first frame, the error may have come from that frame's drawing as well.
    ENG_LOG("GlRenderer: GL error 0x%04x while setting up%s", unsigned(error),
            framesEnded_ > 0 ? " or drawing the first frame" : "");
    return false;
}

void GlRenderer::runLateChecks() {
    checksPending_ = false;
    describeContext();
    bool usable = shaderCompiled(vertexShader_, GL_VERTEX_SHADER) &&
                  shaderCompiled(fragmentShader_, GL_FRAGMENT_SHADER) && programLinked();
    gl_.DeleteShader(vertexShader_);
    gl_.DeleteShader(fragmentShader_);
    vertexShader_ = fragmentShader_ = 0;
    usable = usable && noSetupError();
    if (!usable) {
        setupFailed_ = true;
        ENG_LOG("GlRenderer: this context cannot run the renderer (%s); nothing more is drawn", description_.c_str());
        return;
    }
    ENG_LOG("GlRenderer: %s", description_.c_str());
}

const char* GlRenderer::describeContext() {
    const char* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
    const char* rendererName = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
    description_ = std::string(version ? version : "?") + " | " + (rendererName ? rendererName : "?");
    return version;
}

bool GlRenderer::readContext() {
    std::string missing;
    if (!gl_.load(missing)) {
        ENG_LOG("GlRenderer: no usable GL context (%s not found)", missing.c_str());
        return false;
    }
    const char* version = describeContext();
    if (!version) {
        ENG_LOG("GlRenderer: no current GL context");
        return false;
    }
    while (gl_.GetError() != GL_NO_ERROR) {}

    if (std::strncmp(version, "OpenGL ES", 9) == 0) {
        dialect_ = Dialect::Es100;
    } else {
        GLint profile = 0;
        gl_.GetIntegerv(kContextProfileMask, &profile);
        const bool knowsProfiles = gl_.GetError() == GL_NO_ERROR;
        dialect_ = (knowsProfiles && (profile & kContextCoreProfileBit)) ? Dialect::Core330 : Dialect::Desktop120;
    }
    readLimits();
    return true;
}

void GlRenderer::readLimits(int knownStencilBits) {
    // Stencil bits: core profiles ask the framebuffer instead of the old query.
    stencilBits_ = std::max(0, knownStencilBits);
    if (knownStencilBits < 0) gl_.GetIntegerv(GL_STENCIL_BITS, &stencilBits_);
    if (knownStencilBits < 0 && gl_.GetError() != GL_NO_ERROR) {
        stencilBits_ = 0;
        GLint bits = 0;
        auto query = reinterpret_cast<void(GL_APIENTRY*)(GLenum, GLenum, GLenum, GLint*)>(
            SDL_GL_GetProcAddress("glGetFramebufferAttachmentParameteriv"));
        if (query) {
            query(GL_FRAMEBUFFER, kStencilAttachment, kAttachmentStencilSize, &bits);
            if (gl_.GetError() == GL_NO_ERROR) stencilBits_ = bits;
        }
    }
    if (stencilBits_ <= 0) ENG_LOG("GlRenderer: the framebuffer has no stencil; clipping masks will not clip");
    // A limit, which a browser answers without asking its GPU process.
    gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    if (maxTextureSize_ <= 0) maxTextureSize_ = 2048;  // the least GL ES 2 hardware offers in practice
}

GLuint GlRenderer::compileShader(GLenum type, const char* prefix, const char* body) {
    GLuint shader = gl_.CreateShader(type);
    const GLchar* sources[2] = {prefix, body};
    gl_.ShaderSource(shader, 2, sources, nullptr);
    gl_.CompileShader(shader);
    if (checksPending_) return shader;
    if (!shaderCompiled(shader, type)) {
        gl_.DeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GlRenderer::shaderCompiled(GLuint shader, GLenum type) {
    GLint ok = 0;
    gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    char log[1024] = {0};
    gl_.GetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    ENG_LOG("GlRenderer: %s shader does not compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    return false;
}

bool GlRenderer::programLinked() {
    GLint linked = 0;
    gl_.GetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked) return true;
    char log[1024] = {0};
    gl_.GetProgramInfoLog(program_, sizeof log - 1, nullptr, log);
    ENG_LOG("GlRenderer: shader program does not link: %s", log);
    gl_.DeleteProgram(program_);
    program_ = 0;
    return false;
}

bool GlRenderer::buildProgram() {
    const char* vertexPrefix = "#version 100\n";
    const char* fragmentPrefix = "#version 100\n";
    if (dialect_ == Dialect::Desktop120) {
        vertexPrefix = fragmentPrefix = "#version 120\n";
    } else if (dialect_ == Dialect::Core330) {
        vertexPrefix = "#version 330 core\n#define attribute in\n#define varying out\n";
        fragmentPrefix =
            "#version 330 core\n#define varying in\n#define texture2D texture\nout vec4 fragColour;\n"
            "#define gl_FragColor fragColour\n";
        if (!gl_.GenVertexArrays || !gl_.BindVertexArray || !gl_.DeleteVertexArrays) {
            ENG_LOG("GlRenderer: core GL context without vertex array objects");
            return false;
        }
    }

    GLuint vs = compileShader(GL_VERTEX_SHADER, vertexPrefix, kVertexBody);
    GLuint fs = vs ? compileShader(GL_FRAGMENT_SHADER, fragmentPrefix, kFragmentBody) : 0;
    if (!vs || !fs) {
        if (vs) gl_.DeleteShader(vs);
        return false;
    }
    program_ = gl_.CreateProgram();
    gl_.AttachShader(program_, vs);
    gl_.AttachShader(program_, fs);
    gl_.BindAttribLocation(program_, kAttribPosition, "a_position");
    gl_.BindAttribLocation(program_, kAttribTexCoord, "a_texCoord");
    gl_.BindAttribLocation(program_, kAttribColor, "a_color");
    gl_.BindAttribLocation(program_, kAttribProjection, "a_projection");
    gl_.LinkProgram(program_);
    if (checksPending_) {
        // Their logs may be wanted when the late checks find the program unlinked.
        vertexShader_ = vs;
        fragmentShader_ = fs;
    } else {
        gl_.DeleteShader(vs);
        gl_.DeleteShader(fs);
        if (!programLinked()) return false;
    }
    return true;
}

void GlRenderer::setMaskAlphaTest(float threshold) {
    const bool on = threshold >= 0.f;
    if (!on && !maskUniformsFound_) return;  // still at its default: off
    if (!maskUniformsFound_) {
        maskUniformsFound_ = true;
        uWritingMask_ = gl_.GetUniformLocation(program_, "u_writingMask");
        uThreshold_ = gl_.GetUniformLocation(program_, "u_alphaThreshold");
    }
    gl_.Uniform1i(uWritingMask_, on ? 1 : 0);
    if (on) gl_.Uniform1f(uThreshold_, threshold);
}

void GlRenderer::makeBuffers() {
    if (dialect_ == Dialect::Core330) {
        gl_.GenVertexArrays(1, &vao_);
        gl_.BindVertexArray(vao_);
    }
    gl_.GenBuffers(1, &vbo_);
    gl_.GenBuffers(1, &ibo_);
    // Every batch indexes its quads from this one list: two triangles per four corners.
    std::vector<GLushort> indices(kMaxBatchQuads * 6);
    for (std::size_t q = 0; q < kMaxBatchQuads; ++q) {
        const GLushort base = GLushort(q * 4);
        const GLushort quad[6] = {base, GLushort(base + 1), GLushort(base + 2), GLushort(base + 2), GLushort(base + 3),
                                  base};
        std::copy(quad, quad + 6, indices.begin() + long(q * 6));
    }
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                   GL_STATIC_DRAW);
}

void GlRenderer::makeWhiteTexture() {
    // Untextured quads sample this single white texel.
    const uint8_t white[4] = {255, 255, 255, 255};
    gl_.GenTextures(1, &white_);
    gl_.BindTexture(GL_TEXTURE_2D, white_);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlRenderer::~GlRenderer() {
    if (id_ != 0) {
        liveRenderers().erase(id_);
        if (liveRenderers().empty()) Texture2D::setHandleReleaser(nullptr);
    }
    if (!gl_.DeleteTextures) return;
    deletePending();
    // Textures still holding handles of this renderer see the owner change and upload again elsewhere.
    if (white_) gl_.DeleteTextures(1, &white_);
    if (vbo_) gl_.DeleteBuffers(1, &vbo_);
    if (ibo_) gl_.DeleteBuffers(1, &ibo_);
    if (vao_ && gl_.DeleteVertexArrays) gl_.DeleteVertexArrays(1, &vao_);
    if (vertexShader_) gl_.DeleteShader(vertexShader_);
    if (fragmentShader_) gl_.DeleteShader(fragmentShader_);
    if (program_) gl_.DeleteProgram(program_);
}

void GlRenderer::deletePending() {
    if (pendingDeletes_.empty()) return;
    std::vector<GLuint> handles(pendingDeletes_.begin(), pendingDeletes_.end());
    gl_.DeleteTextures(GLsizei(handles.size()), handles.data());
    for (GLuint handle : handles) {
        auto it = uploadedBytes_.find(handle);
        if (it == uploadedBytes_.end()) continue;
        textures_.bytes -= it->second;
        uploadedBytes_.erase(it);
    }
    pendingDeletes_.clear();
    boundTexture_ = 0;
}

void GlRenderer::prepare(Texture2D* texture) {
    if (texture && !(texture->getHandle() != 0 && texture->getHandleOwner() == id_)) toPrepare_.emplace_back(texture);
}

void GlRenderer::uploadNow(Texture2D* texture) {
    if (setupFailed_ || inFrame_ || !texture || !texture->isDecoded() || texture->getPixels().empty() ||
        texture->getPixelsWide() > maxTextureSize_ || texture->getPixelsHigh() > maxTextureSize_)
        return;
    handleFor(texture);
}

void GlRenderer::beginFrame(int viewportWidth, int viewportHeight, const Size& designSize) {
    if (inFrame_) endFrame();
    // After the first frame has gone to the context (its questions wait for that frame now, not before it).
    if (checksPending_ && framesEnded_ > 0) runLateChecks();
    if (setupFailed_) {
        last_ = current_ = FrameCounters();
        frameReady_ = false;
        return;
    }
    deletePending();
    // One picture a frame goes up ahead of its first draw, once decoded (never waited for here);
    // none while a first frame waits for its own pictures (TextureCache::setWaitForComingPixels).
    const bool firstFrameWaits = TextureCache::instance().waitsForComingPixels();
    for (auto it = toPrepare_.begin(); it != toPrepare_.end() && !firstFrameWaits; ++it) {
        Texture2D* texture = it->get();
        const bool uploaded = texture->getHandle() != 0 && texture->getHandleOwner() == id_;
        if (!uploaded && !texture->isDecoded()) continue;
        if (!uploaded && !texture->getPixels().empty() && texture->getPixelsWide() <= maxTextureSize_ &&
            texture->getPixelsHigh() <= maxTextureSize_)
            handleFor(texture);
        toPrepare_.erase(it);
        break;
    }
    viewportW_ = std::max(1, viewportWidth);
    viewportH_ = std::max(1, viewportHeight);
    const float designW = designSize.width > 0 ? designSize.width : float(viewportW_);
    const float designH = designSize.height > 0 ? designSize.height : float(viewportH_);

    if (vao_) gl_.BindVertexArray(vao_);
    gl_.Viewport(0, 0, viewportW_, viewportH_);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Disable(GL_STENCIL_TEST);
    gl_.Enable(GL_BLEND);
    gl_.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied, the only blend (see drawQuad)
    blending_ = true;
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.StencilMask(0xFF);
    gl_.ClearColor(clear_.r / 255.f, clear_.g / 255.f, clear_.b / 255.f, clear_.a / 255.f);
    gl_.ClearStencil(0);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    gl_.UseProgram(program_);
    // Design units to clip space: the design area covers the viewport exactly.
    gl_.DisableVertexAttribArray(kAttribProjection);
    gl_.VertexAttrib4f(kAttribProjection, 2.f / designW, 2.f / designH, -1.f, -1.f);
    setMaskAlphaTest(-1.f);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl_.EnableVertexAttribArray(kAttribPosition);
    gl_.EnableVertexAttribArray(kAttribTexCoord);
    gl_.EnableVertexAttribArray(kAttribColor);
    const GLsizei stride = sizeof(QuadVertex);
    gl_.VertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    gl_.VertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    gl_.VertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
    boundTexture_ = 0;

    batch_.clear();
    batchTexture_ = nullptr;
    stencil_.clear();
    stencilOverflow_ = 0;
    writingStencil_ = false;
    current_ = FrameCounters();
    inFrame_ = true;
    frameReady_ = false;
}

GLuint GlRenderer::handleFor(Texture2D* texture) {
    if (!texture) return white_;
    if (texture->getHandle() != 0 && texture->getHandleOwner() == id_) return texture->getHandle();
    GLuint handle = 0;
    gl_.GenTextures(1, &handle);
    gl_.BindTexture(GL_TEXTURE_2D, handle);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up top row first, so texture coordinate v = 0 is the picture's top edge.
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->getPixelsWide(), texture->getPixelsHigh(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, texture->getPixels().data());
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const std::size_t bytes = std::size_t(texture->getPixelsWide()) * std::size_t(texture->getPixelsHigh()) * 4;
    uploadedBytes_[handle] = bytes;
    textures_.bytes += bytes;
    textures_.peakBytes = std::max(textures_.peakBytes, textures_.bytes);
    texture->setHandle(handle, id_);
    texture->dropColourAfterUpload();
    boundTexture_ = handle;
    return handle;
}

void GlRenderer::drawQuad(Texture2D* texture, const QuadVertex corners[4], BlendMode blend) {
    if (!inFrame_) return;
    // A solid colour quad stays in the open batch when the batch's page has a
    // white block to draw it from: vertex colour times white, as from the
    // renderer's own white texel, without ending the batch.
    QuadVertex solid[4];
    if (!texture && !batch_.empty() && batchTexture_ && batchTexture_->hasWhiteBlock()) {
        const Vec2 white = batchTexture_->whiteBlockCentre();
        for (int i = 0; i < 4; ++i) {
            solid[i] = corners[i];
            solid[i].u = white.x;
            solid[i].v = white.y;
        }
        texture = batchTexture_;
        corners = solid;
    }
    const bool uploadedHere = texture && texture->getHandle() != 0 && texture->getHandleOwner() == id_;
    if (texture && !uploadedHere && texture->waitForPixels()) return;  // drawn once its pixels are in
    if (texture && !uploadedHere && texture->getPixels().empty() && !texture->ensurePixels()) {
        if (reportedUndecoded_.insert(texture->getName()).second)
            ENG_LOG("GlRenderer: texture '%s' has no pixels; not drawn", texture->getName().c_str());
        return;
    }
    if (texture && (texture->getPixelsWide() > maxTextureSize_ || texture->getPixelsHigh() > maxTextureSize_)) {
        if (reportedUndecoded_.insert(texture->getName()).second)
            ENG_LOG("GlRenderer: texture '%s' (%dx%d) is larger than this GPU takes (%d); not drawn",
                    texture->getName().c_str(), texture->getPixelsWide(), texture->getPixelsHigh(), maxTextureSize_);
        return;
    }
    // Additive is the premultiplied normal blend with a source alpha of 0
    // (src + dst * (1 - 0)), so both share one blend state and additive quads
    // stay in the batch of the page they are drawn from. While a stencil is
    // written no colour is, and the alpha decides what marks it: kept as is.
    const bool additive = blend == BlendMode::Additive && !writingStencil_;
    // Fully opaque quads of an opaque picture replace what is below: drawn
    // with blending off (the same pixels, less work for the GPU).
    const bool opaque = !additive && !writingStencil_ && (!texture || texture->isOpaque()) && corners[0].a == 255 &&
                        corners[1].a == 255 && corners[2].a == 255 && corners[3].a == 255;
    if (!batch_.empty() && (texture != batchTexture_ || opaque != batchOpaque_ || batch_.size() >= kMaxBatchQuads * 4))
        flush();
    batchTexture_ = texture;
    batchOpaque_ = opaque;
    batch_.insert(batch_.end(), corners, corners + 4);
    if (additive)
        for (auto corner = batch_.end() - 4; corner != batch_.end(); ++corner) corner->a = 0;
}

// Draws the batch with the GL state of this moment, so whoever changes colour mask, threshold or
// stencil has to flush first.
void GlRenderer::flush() {
    if (batch_.empty()) return;
    // May upload here; handleFor then leaves the new texture bound and recorded, so the bind below
    // is skipped.
    const GLuint handle = handleFor(batchTexture_);
    if (handle != boundTexture_) {
        gl_.BindTexture(GL_TEXTURE_2D, handle);
        boundTexture_ = handle;
    }
    const bool blending = !batchOpaque_;
    if (blending != blending_) {
        if (blending)
            gl_.Enable(GL_BLEND);
        else
            gl_.Disable(GL_BLEND);
        blending_ = blending;
    }
    const std::size_t quads = batch_.size() / 4;
    // Replaces the buffer's whole contents, so indices start at 0 for each batch: 3 quads send 12
    // vertices and draw 18 indices.
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch_.size() * sizeof(QuadVertex)), batch_.data(), GL_STREAM_DRAW);
    gl_.DrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_SHORT, nullptr);
    current_.drawCalls += 1;
    current_.quads += unsigned(quads);
    batch_.clear();
}

void GlRenderer::beginStencilWrite(float alphaThreshold) {
    if (!inFrame_) return;
    flush();
    if (stencilBits_ <= 0 || int(stencil_.size()) >= std::min(stencilBits_, 8)) {
        if (stencilBits_ > 0 && !warnedNoStencil_)
            ENG_LOG("GlRenderer: clipping masks nested too deep; inner ones do not clip");
        warnedNoStencil_ = true;
        ++stencilOverflow_;
        // The mask itself must still stay invisible.
        gl_.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        writingStencil_ = true;
        return;
    }
    StencilLevel level;
    level.bit = GLuint(1u << stencil_.size());
    stencil_.push_back(level);
    gl_.Enable(GL_STENCIL_TEST);
    gl_.StencilMask(level.bit);
    gl_.Clear(GL_STENCIL_BUFFER_BIT);  // only this level's bit: the mask limits the clear
    gl_.StencilFunc(GL_ALWAYS, GLint(level.bit), level.bit);
    gl_.StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    gl_.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    setMaskAlphaTest(alphaThreshold < 1.f ? alphaThreshold : -1.f);
    writingStencil_ = true;
}

// Passes only pixels that satisfy all open levels at once. With level 0 normal and level 1
// inverted, mask is 3 and ref is 1: inside the first mask and outside the second.
void GlRenderer::applyStencilTest() {
    if (stencil_.empty()) {
        gl_.Disable(GL_STENCIL_TEST);
        return;
    }
    GLuint ref = 0, mask = 0;
    for (const StencilLevel& level : stencil_) {
        mask |= level.bit;
        if (!level.inverted) ref |= level.bit;
    }
    gl_.Enable(GL_STENCIL_TEST);
    // Content must not alter the marks, which later content and nested levels still need.
    gl_.StencilMask(0);
    gl_.StencilFunc(GL_EQUAL, GLint(ref), mask);
    gl_.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void GlRenderer::beginStencilTest(bool inverted) {
    if (!inFrame_) return;
    flush();
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    setMaskAlphaTest(-1.f);
    writingStencil_ = false;
    if (stencilOverflow_ > 0) return;  // the unclippable level: content shows everywhere
    if (!stencil_.empty()) stencil_.back().inverted = inverted;
    applyStencilTest();
}

void GlRenderer::endStencil() {
    if (!inFrame_) return;
    flush();
    if (writingStencil_) {
        gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        setMaskAlphaTest(-1.f);
        writingStencil_ = false;
    }
    if (stencilOverflow_ > 0) {
        --stencilOverflow_;
        return;
    }
    if (!stencil_.empty()) stencil_.pop_back();
    applyStencilTest();
}

void GlRenderer::endFrame() {
    if (!inFrame_) return;
    flush();
    if (!stencil_.empty() || stencilOverflow_ > 0 || writingStencil_) {
        ENG_LOG("GlRenderer: frame ended inside a clipping mask");
        stencil_.clear();
        stencilOverflow_ = 0;
        writingStencil_ = false;
        gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        setMaskAlphaTest(-1.f);
        gl_.Disable(GL_STENCIL_TEST);
    }
    last_ = current_;
    inFrame_ = false;
    frameReady_ = true;
    ++framesEnded_;
}

// Works only between endFrame and the next beginFrame. On failure it returns before touching the
// outputs.
bool GlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!frameReady_ || inFrame_) return false;
    const std::size_t rowBytes = std::size_t(viewportW_) * 4;
    std::vector<uint8_t> raw(rowBytes * std::size_t(viewportH_));
    while (gl_.GetError() != GL_NO_ERROR) {}
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadPixels(0, 0, viewportW_, viewportH_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (gl_.GetError() != GL_NO_ERROR) return false;
    // GL rows start at the bottom.
    rgba.resize(raw.size());
    // Turns the picture over: with a height of 3, output row 0 comes from raw row 2 and row 2 from
    // raw row 0.
    for (int y = 0; y < viewportH_; ++y)
        std::memcpy(&rgba[std::size_t(y) * rowBytes], &raw[std::size_t(viewportH_ - 1 - y) * rowBytes], rowBytes);
    width = viewportW_;
    height = viewportH_;
    return true;
}

}  // namespace eng
