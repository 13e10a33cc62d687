/*
 * Turns the start options into the first scene and preloads its pages. Both entry points test for
 * "play" and treat everything else as home, so the pages loaded ahead match the scene asked for.
 */
#include "app/FirstScene.h"

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "home/HomeScene.h"
#include "play/GameScene.h"

namespace {

// Shown until the home scene takes over: a sea-blue screen with the title.
eng::Scene* makeTitleScene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    if (eng::LayerColor* sea = eng::LayerColor::create(eng::Color4B{18, 62, 110, 255})) scene->addChild(sea);
    if (eng::Label* title = eng::Label::createWithBMFont("font-normal.fnt", "Coralnest", eng::TextAlign::Center)) {
        title->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        title->setPosition(eng::Vec2(400.f, 240.f));
        scene->addChild(title);
    }
    return scene;
}

}  // namespace

eng::Scene* makeFirstScene(const StartOptions& options) {
    // An unknown name is only logged: "shop", say, fails the test for "play" below and ends at
    // home.
    if (options.startScene != "home" && options.startScene != "play") {
        eng::logLine("main", "unknown start scene '%s'; starting at home", options.startScene.c_str());
    }
    // The play scene's menu button leads to a fresh home scene.
    GameScene::setHomeSceneFactory([] { return HomeScene::scene(); });
    if (options.startScene == "play") {
        if (eng::Scene* play = GameScene::scene()) return play;
        return makeTitleScene();
    }
    if (eng::Scene* home = HomeScene::scene()) return home;
    // The title screen stands in when home cannot be made, but it can be null itself, so the
    // result may still be null.
    return makeTitleScene();
}

void preloadFirstScenePages(const StartOptions& options) {
    if (options.startScene == "play")
        GameScene::preloadPages();
    else
        HomeScene::preloadPages();
}
