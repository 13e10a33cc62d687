#pragma once
// What the playing bot sees of the running scene each frame: the fish, the
// dialog on top and the cannon, and when it decides something the buttons a
// finger could press. Read from the scene graph (and the play scene's
// read-only views); nothing is changed.

#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng
class GameScene;

namespace host::autoplay {

struct SeenFish {
    const void* id = nullptr;  // identity only, to follow a fish from frame to frame
    eng::Vec2 at;              // design units
    int kind = 0;
};

struct SeenButton {
    std::string picture;  // the sprite's picture name ("bt-ok (1).png")
    std::string name;     // its node name ("quest-ok"), often empty
    eng::Vec2 at;         // where a finger presses it (centre of its hit box), design units
    eng::Size size;       // its hit box, design units
    // It carries a user object (the timed chest does while it counts down).
    bool holdsObject = false;
};

enum class Screen { Other, Home, Play };
enum class Dialog { None, Shop, TopUp, Quest, Pause, Box, Wheel, Chests, Diary, Other };

struct View {
    Screen screen = Screen::Other;
    const GameScene* play = nullptr;  // the play scene when it runs
    Dialog dialog = Dialog::None;
    // Buttons of the dialog on top when one is open, else of the screen itself.
    std::vector<SeenButton> buttons;
    std::vector<SeenFish> fish;  // alive, shown and inside the screen
    bool hasGun = false;
    eng::Vec2 gun;  // the cannon's pivot

    // The buttons are read only when asked (a decision, not every frame):
    // they fill `buttons` from the scene this view was taken of, which must
    // not have changed since.
    void readButtons();
    eng::Scene* scene = nullptr;
    eng::Node* dialogNode = nullptr;  // the dialog on top

    const SeenButton* button(const std::string& picture) const;
    const SeenButton* named(const std::string& name) const;
};

// One walk over the scene: everything but the buttons (see View::readButtons).
View look(eng::Scene* scene);

const char* dialogName(Dialog dialog);

}  // namespace host::autoplay
