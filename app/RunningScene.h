#pragma once
// Which of the game's scenes is running, for the code outside the scenes that
// looks at them (the playing bot, the diagnostics). A scene factory wraps each
// game scene in an engine scene, so the game scene is the running scene itself
// or one of its direct children.

class GameScene;
class HomeScene;
namespace eng {
class Scene;
}

// Null when `scene` is not (or does not hold) the play scene / the home menu.
GameScene* findPlayScene(eng::Scene* scene);
HomeScene* findHomeScene(eng::Scene* scene);
// The same for the director's running scene.
GameScene* runningPlayScene();
HomeScene* runningHomeScene();
