/*
 * Builds a table of GL function pointers from one macro list, so that a function's return type,
 * name and parameters are written down once. Api expands the list into one member per entry, each
 * null until load() fills the table for the current context. The renderer keeps such a table,
 * calls load() ahead of its first GL call and gives up its setup when that returns false;
 * afterwards it calls listed members without testing them. The three vertex array members stand
 * outside the list because a context may lack them, so their users test for null.
 */
#pragma once
// The GL entry points the renderer uses, looked up at run time through SDL so
// that one build runs on a GL ES 2 context and on a desktop GL one alike.

#include <SDL_opengles2.h>

#include <string>

namespace eng::gl {

// Each entry gives X a return type, a name without the gl prefix, and the parameter types. The
// parentheses around the types belong to the entry: they keep the commas inside from splitting it
// into more macro arguments, and they become the parameter list of the pointer type. An entry
// added here is also one that load() demands, so a function that some supported contexts lack
// belongs beside the vertex array members, or in a lookup of its own such as the renderer's
// framebuffer attachment query.
#define CORALNEST_GL_FUNCTIONS(X)                                                                     \
    X(void, ActiveTexture, (GLenum))                                                                  \
    X(void, AttachShader, (GLuint, GLuint))                                                           \
    X(void, BindAttribLocation, (GLuint, GLuint, const GLchar*))                                      \
    X(void, BindBuffer, (GLenum, GLuint))                                                             \
    X(void, BindTexture, (GLenum, GLuint))                                                            \
    X(void, BlendFunc, (GLenum, GLenum))                                                              \
    X(void, BufferData, (GLenum, GLsizeiptr, const void*, GLenum))                                    \
    X(void, Clear, (GLbitfield))                                                                      \
    X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                         \
    X(void, ClearStencil, (GLint))                                                                    \
    X(void, ColorMask, (GLboolean, GLboolean, GLboolean, GLboolean))                                  \
    X(void, CompileShader, (GLuint))                                                                  \
    X(GLuint, CreateProgram, (void))                                                                  \
    X(GLuint, CreateShader, (GLenum))                                                                 \
    X(void, DeleteBuffers, (GLsizei, const GLuint*))                                                  \
    X(void, DeleteProgram, (GLuint))                                                                  \
    X(void, DeleteShader, (GLuint))                                                                   \
    X(void, DeleteTextures, (GLsizei, const GLuint*))                                                 \
    X(void, Disable, (GLenum))                                                                        \
    X(void, DisableVertexAttribArray, (GLuint))                                                       \
    X(void, DrawElements, (GLenum, GLsizei, GLenum, const void*))                                     \
    X(void, Enable, (GLenum))                                                                         \
    X(void, EnableVertexAttribArray, (GLuint))                                                        \
    X(void, Finish, (void))                                                                           \
    X(void, GenBuffers, (GLsizei, GLuint*))                                                           \
    X(void, GenTextures, (GLsizei, GLuint*))                                                          \
    X(GLenum, GetError, (void))                                                                       \
    X(void, GetIntegerv, (GLenum, GLint*))                                                            \
    X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                  \
    X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                                   \
    X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                   \
    X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                                    \
    X(const GLubyte*, GetString, (GLenum))                                                            \
    X(GLint, GetUniformLocation, (GLuint, const GLchar*))                                             \
    X(void, LinkProgram, (GLuint))                                                                    \
    X(void, PixelStorei, (GLenum, GLint))                                                             \
    X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                      \
    X(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))                      \
    X(void, StencilFunc, (GLenum, GLint, GLuint))                                                     \
    X(void, StencilMask, (GLuint))                                                                    \
    X(void, StencilOp, (GLenum, GLenum, GLenum))                                                      \
    X(void, TexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)) \
    X(void, TexParameteri, (GLenum, GLenum, GLint))                                                   \
    X(void, Uniform1f, (GLint, GLfloat))                                                              \
    X(void, Uniform1i, (GLint, GLint))                                                                \
    X(void, UseProgram, (GLuint))                                                                     \
    X(void, VertexAttrib4f, (GLuint, GLfloat, GLfloat, GLfloat, GLfloat))                             \
    X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))            \
    X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))

// The null defaults carry meaning before load() has run: the renderer's destructor takes a null
// DeleteTextures as the sign that there is nothing to release through GL, and returns early.
struct Api {
// GL_APIENTRY puts the platform's GL calling convention into the pointer type, which must match
// the driver's functions. For example, X(void, ClearStencil, (GLint)) becomes void(GL_APIENTRY*
// ClearStencil)(GLint) = nullptr; with the semicolon supplied by the macro.
#define CORALNEST_GL_DECLARE(ret, name, args) ret(GL_APIENTRY* name) args = nullptr;
    CORALNEST_GL_FUNCTIONS(CORALNEST_GL_DECLARE)
#undef CORALNEST_GL_DECLARE
    // Only on desktop GL 3 core contexts, which draw nothing without a vertex array object.
    void(GL_APIENTRY* GenVertexArrays)(GLsizei, GLuint*) = nullptr;
    // Called only with a non-zero array, which the renderer creates on the core dialect alone. It
    // must be bound before the index buffer, since a vertex array object records the element
    // buffer binding.
    void(GL_APIENTRY* BindVertexArray)(GLuint) = nullptr;
    // The core dialect refuses to start unless this and the two above are all present.
    void(GL_APIENTRY* DeleteVertexArrays)(GLsizei, const GLuint*) = nullptr;

    // Looks every entry point up for the current context; false (naming the
    // first missing one) when the GL library is not loaded or lacks one.
    bool load(std::string& missing);
};

}  // namespace eng::gl
