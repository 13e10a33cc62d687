/*
 * Looks for a game scene by its dynamic type, testing the given engine scene first and then its
 * children.
 */
#include "app/RunningScene.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "home/HomeScene.h"
#include "play/GameScene.h"

namespace {

template <class GameSceneType>
GameSceneType* findIn(eng::Scene* scene) {
    if (!scene) return nullptr;
    if (auto* found = dynamic_cast<GameSceneType*>(static_cast<eng::Node*>(scene))) return found;
    // Children are tried in order and the first match wins; deeper nodes are not searched. The raw
    // pointer returned does not keep the scene alive.
    for (const eng::RefPtr<eng::Node>& child : scene->getChildren()) {
        if (auto* found = dynamic_cast<GameSceneType*>(child.get())) return found;
    }
    return nullptr;
}

}  // namespace

GameScene* findPlayScene(eng::Scene* scene) { return findIn<GameScene>(scene); }
HomeScene* findHomeScene(eng::Scene* scene) { return findIn<HomeScene>(scene); }
GameScene* runningPlayScene() { return findPlayScene(eng::Director::instance().getRunningScene()); }
HomeScene* runningHomeScene() { return findHomeScene(eng::Director::instance().getRunningScene()); }
