/*
 * Turns widget names and item numbers into the touches the play fixture sends, and collects
 * sprites and fish from the running scene for checks. Lookups search below the current scene, so a
 * test has to start one first.
 */
#include "PlayTwoSupport.h"

#include "toolkit/NameFormat.h"

namespace play_test {

void PlayTwoTest::tapNode(eng::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(worldCentre(node));
}

eng::Node* PlayTwoTest::named(const std::string& name) const {
    eng::Node* node = findNamed(scene, name);
    EXPECT_NE(node, nullptr) << "no node called " << name;
    return node;
}

void PlayTwoTest::dragItem(int item, eng::Vec2 to) {
    eng::Node* bubble = named(formatName("support-bubble%d", item));
    // A missing bubble has already failed the test in named(), without ending it; returning here
    // keeps the null from being dereferenced.
    if (!bubble) return;
    const eng::Vec2 from = worldCentre(bubble);
    down(from);
    frames(1);
    // A few steps on the way, as a finger moves.
    for (int i = 1; i <= 4; ++i) {
        move(from + (to - from) * (static_cast<float>(i) / 4.f));
        frames(1);
    }
    // No frame runs after the release, so callers see what the drop itself did.
    up(to);
}

std::vector<WSprite*> PlayTwoTest::spritesShowing(const std::string& frameName) const {
    std::vector<WSprite*> found;
    for (const auto& child : scene->getChildren()) {
        auto* sprite = dynamic_cast<WSprite*>(child.get());
        if (sprite && sprite->getimageNameNow() == frameName) found.push_back(sprite);
    }
    return found;
}

std::vector<Fish*> PlayTwoTest::visibleFishes() const {
    std::vector<Fish*> found;
    const auto& pool = Access::fishes(*scene);
    for (auto it = pool.rbegin(); it != pool.rend(); ++it) {
        if ((*it)->isVisible()) found.push_back(it->get());
    }
    return found;
}

}  // namespace play_test
