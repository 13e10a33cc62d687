/*
 * Fills the Api table through SDL_GL_GetProcAddress, and needs a current GL context to do so.
 */
#include "engine/platform/GlApi.h"

#include <SDL.h>

namespace eng::gl {

bool Api::load(std::string& missing) {
// Joins "gl" to the entry's name, and returns at the first null, leaving the later pointers null.
#define CORALNEST_GL_LOAD(ret, name, args)                                      \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                                \
        missing = "gl" #name;                                                   \
        return false;                                                           \
    }
    CORALNEST_GL_FUNCTIONS(CORALNEST_GL_LOAD)
#undef CORALNEST_GL_LOAD
    GenVertexArrays = reinterpret_cast<decltype(GenVertexArrays)>(SDL_GL_GetProcAddress("glGenVertexArrays"));
    // These may stay null without failing the load; GlRenderer::init insists on them for core
    // contexts.
    BindVertexArray = reinterpret_cast<decltype(BindVertexArray)>(SDL_GL_GetProcAddress("glBindVertexArray"));
    DeleteVertexArrays = reinterpret_cast<decltype(DeleteVertexArrays)>(SDL_GL_GetProcAddress("glDeleteVertexArrays"));
    return true;
}

}  // namespace eng::gl
