#pragma once
// The host's window and GL renderer: a real desktop window, or an offscreen
// one for headless runs. Everything SDL-video the host needs goes through here.

#include <memory>
#include <string>

namespace eng {
class Renderer;
class GlWindow;
}  // namespace eng

namespace host {

class Video {
public:
    Video();
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    // Starts SDL video with the given driver ("" = SDL's choice). False with a reason.
    bool startVideo(const std::string& driver, std::string& error);
    // The SDL video driver in use ("x11", "wayland", "offscreen", ...), "" before startVideo.
    std::string driverName() const;
    // True when the driver shows nothing to anyone (offscreen, dummy).
    bool driverIsInvisible() const;
    // A resizable desktop window with a GL renderer.
    bool openWindow(const std::string& title, int width, int height, bool fullscreen, std::string& error);
    // A hidden window of the offscreen driver, for headless drawing.
    bool openOffscreen(int width, int height, std::string& error);
    // Window, renderer and SDL video go (in that order).
    void close();

    bool isOpen() const;
    eng::Renderer* renderer() const { return renderer_.get(); }
    // Shows the frame just drawn (read screenshots before this).
    void present();
    void toggleFullscreen();
    bool isFullscreen() const;
    // Drawable size in pixels, and the window size in the units of mouse events.
    void drawableSize(int& width, int& height) const;
    void windowSize(int& width, int& height) const;
    // Tells the director the drawable size (after a resize).
    void syncFrameSize();
    // Headless runs read no events; this keeps SDL's queue from filling up.
    void discardEvents();

private:
    std::unique_ptr<eng::GlWindow> window_;
    std::unique_ptr<eng::Renderer> renderer_;
    bool videoStarted_ = false;
    bool offscreen_ = false;
    bool attachRenderer(std::string& error);
};

}  // namespace host
