// The laser beam: eight stacked segments from the cannon toward the touch;
// 0.4 s after the shot every living fish it crosses dies and pays.

#include <vector>

#include "engine/Action.h"
#include "play/GameScene.h"
#include "toolkit/NameFormat.h"
#include "toolkit/TERNMath.h"
#include "toolkit/WSupport.h"

namespace {

constexpr int kSegments = 8;
constexpr float kSegmentFrameSeconds = 0.2f;
constexpr float kBeamLinger = 0.5f;
// Width of the beam's hit strip, whatever the width of its pictures.
constexpr float kBeamWidth = 20.f;

}  // namespace

void GameScene::laser(float direction) {
    laserCharge->setVisible(false);
    laserCharge->runAction(eng::Hide::create());
    gun->unActive();

    eng::RefPtr<eng::Node> container = eng::Node::create();
    float y = 0.f;
    for (int j = 0; j < kSegments; ++j) {
        const char* format = j == 0 ? "start-laser%d.png" : "laser%d.png";
        eng::Sprite* segment = frameSprite(formatName(format, 1));
        eng::Animate* glow = WSupport::createAnimateFrom(format, 1, 2, kSegmentFrameSeconds);
        if (j < kSegments - 1) {
            segment->runAction(eng::Sequence::create(glow, eng::DelayTime::create(kBeamLinger), eng::Hide::create(),
                                                     eng::RemoveSelf::create(true)));
        } else {
            segment->runAction(eng::Sequence::create(
                glow, eng::CallFunc::create([this, container] { checkLaser(container.get()); }),
                eng::DelayTime::create(kBeamLinger), eng::Hide::create(), eng::CallFunc::create([this, container] {
                    changeGun(0);
                    // The emptied container goes on the next step, so shots leave nothing behind.
                    container->runAction(eng::RemoveSelf::create(true));
                }),
                eng::RemoveSelf::create(true)));
        }
        segment->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        segment->setPosition(0.f, y);
        container->addChild(segment);
        // Each segment overlaps the one below by a point.
        y += segment->getContentSize().height - 1.f;
    }
    laserLength = y;

    container->setPosition(gun->getPosition());
    container->setRotation(direction);
    addChild(container.get());
    updateTask(1, TaskTarget::kFireLaser);
}

void GameScene::checkLaser(eng::Node* container) {
    const eng::Vec2 origin = container->getPosition();
    const eng::Vec2 c = TERNMath::getPointInCircle(origin.x, origin.y, laserLength / 2, container->getRotation());
    const eng::Rect beam(c.x - kBeamWidth / 2, c.y - laserLength / 2, kBeamWidth, laserLength);

    const std::vector<eng::RefPtr<Fish>> snapshot = fishes;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        Fish* fish = it->get();
        if (fish->isDead() || !fish->isVisible()) continue;
        if (!checkRectCollide(fish->rect(), beam, fish->getRotation(), container->getRotation())) continue;
        fish->dead();
        countCatch(fish);
    }
}
