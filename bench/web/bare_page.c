// The floor a first visit is measured against (bench/web_first_visit.mjs): the
// least an emscripten SDL2 program does before its first frame, with the
// window and GL ES 2 context the game asks for (engine/platform/GlWindow.cpp,
// app/GameApplication.cpp) and the first frame reported as the game's page
// reports it (window.coralnest.firstFrameMs).
#include <GLES2/gl2.h>
#include <SDL.h>
#include <emscripten.h>

static SDL_Window* window;

EM_JS(void, mark, (const char* name), { window.coralnest.timings[UTF8ToString(name)] = performance.now(); });

EM_JS(void, reportFirstFrame, (), {
    window.coralnest.frames = 1;
    window.coralnest.firstFrameMs = performance.now();
});

// One frame from the browser's animation callback, as the game's loop draws.
static void frame(void) {
    glClearColor(0.01f, 0.14f, 0.23f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    reportFirstFrame();
    emscripten_cancel_main_loop();
}

int main(void) {
    mark("main");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);  // an opaque canvas, as the game's
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window = SDL_CreateWindow("Bare page", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 768,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(1);
    mark("contextReady");
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
