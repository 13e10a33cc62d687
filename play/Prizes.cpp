// Prize results and gifts: the free-money box.

#include "engine/Action.h"
#include "play/GameScene.h"
#include "toolkit/SafeMoney.h"

void GameScene::giftOff(WSprite* box) {
    const int amount = box->getUserData();
    money = addSaturated(money, amount);

    const eng::Vec2 centre(400.f, 240.f);
    NumberSprite* popUp = NumberSprite::createNumberSprite(5, "num-coin-play (%d).png", "num-coin-play (%d).png");
    popUp->insertNumber(static_cast<float>(amount), true);
    popUp->setPosition(centre);
    addChild(popUp);
    popUp->runAction(eng::Sequence::create(eng::MoveBy::create(3.f, eng::Vec2(0.f, 50.f)),
                                           eng::CallFunc::create([popUp] { popUp->detachSelf(); })));
    gift(0, centre);
    box->removeFromParent();
}
