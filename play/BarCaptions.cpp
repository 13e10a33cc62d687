// Captions on the cannon bar that say what its numbers mean: the gold one
// shot of the cannon in use costs, beside the cannon's stand, and above the
// countdown beside the gold balance what it counts down to (one free gold
// while the balance is below the refill threshold) or why it stands still.

#include <algorithm>

#include "play/CatalogueText.h"
#include "play/GameScene.h"

namespace {

constexpr const char* kFont = "font-normal.fnt";
constexpr float kCaptionScale = 0.4f;
// Dark and half see-through, so the light text reads over copper and sea alike.
constexpr eng::Color4B kBackdrop{0, 0, 0, 150};
constexpr float kPadX = 4.f, kPadY = 1.f;
constexpr eng::Color3B kIdleCaptionColour{200, 212, 224};
// The shot cost lies right of the cannon's stand and above its top, where the
// cannon never reaches whichever way it turns and the "next cannon" button is below.
constexpr float kShotCostGapX = 14.f;
constexpr float kShotCostGapY = 6.f;
// Gap between the money box's top edge and the refill caption.
constexpr float kRefillGap = 2.f;

eng::Label* caption(const std::string& text) {
    eng::Label* label = eng::Label::createWithBMFont(kFont, text);
    label->setScale(kCaptionScale);
    label->setAnchorPoint(eng::Vec2(0.f, 0.f));
    return label;
}

// The drawn size of a caption label.
eng::Size drawnSize(const eng::Label* label) {
    const eng::Size size = label->getContentSize();
    return eng::Size(size.width * label->getScaleX(), size.height * label->getScaleY());
}

}  // namespace

// The labels are not children of their backdrops: they lie over them at
// kHudTextZ with the HUD's other labels (the captions keep clear of every other
// HUD node), so the backdrops and the icon join the draw batch of the HUD's
// pictures and the labels that of its text.
void GameScene::buildBarCaptions() {
    shotCostTag = eng::LayerColor::create(kBackdrop, 0.f, 0.f);
    shotCostTag->setName("shot-cost");
    shotCostIcon = frameSprite("xu1.png");
    shotCostIcon->setScale(0.5f);
    shotCostTag->addChild(shotCostIcon.get());
    // After the cannon, so the cost stays in sight on top of it.
    addChild(shotCostTag.get(), kHudZ);
    shotCostLabel = caption("1");
    shotCostLabel->setColor(eng::Color3B::YELLOW);
    addChild(shotCostLabel.get(), kHudTextZ);

    refillCaptionTag = eng::LayerColor::create(kBackdrop, 0.f, 0.f);
    refillCaptionTag->setName("refill-caption");
    addChild(refillCaptionTag.get(), kHudZ);
    refillCaption = caption("");
    addChild(refillCaption.get(), kHudTextZ);
    refillCaptionShown = -1;
    updateRefillCaption();
}

void GameScene::updateShotCost(int gunType) {
    if (!shotCostTag) return;
    // The laser's one shot is paid for by the power bar.
    const bool isLaser = gunType == Gun::kLaserType;
    shotCostLabel->setString(isLaser ? getText("label-shot-free")
                                     : fillCatalogueText(getText("label-shot"), {gunType}));
    shotCostIcon->setVisible(!isLaser);

    const eng::Size text = drawnSize(shotCostLabel.get());
    const float iconWidth = isLaser ? 0.f : shotCostIcon->getContentSize().width * shotCostIcon->getScaleX();
    const float iconHeight = shotCostIcon->getContentSize().height * shotCostIcon->getScaleY();
    const float height = std::max(text.height, isLaser ? 0.f : iconHeight) + 2 * kPadY;
    const float width = kPadX + iconWidth + (isLaser ? 0.f : 2.f) + text.width + kPadX;
    const eng::Rect stand = gunStand ? gunStand->getBoundingBox() : eng::Rect(winSize().width / 2, 0.f, 0.f, 50.f);
    float below = stand.getMaxY();
    for (const auto& part : getChildren()) {
        if (part->getName() != "cannon-bar") continue;
        for (const auto& child : part->getChildren()) {
            if (child->getName() == "cannon-up") {
                below = std::max(below, part->convertToWorldSpace(child->getBoundingBox().origin).y +
                                            child->getBoundingBox().size.height);
            }
        }
    }
    const eng::Vec2 origin(stand.getMaxX() + kShotCostGapX, below + kShotCostGapY);
    shotCostTag->setContentSize(eng::Size(width, height));
    shotCostTag->setPosition(origin);
    shotCostIcon->setPosition(kPadX + iconWidth / 2, height / 2);
    shotCostLabel->setPosition(origin + eng::Vec2(width - kPadX - text.width, (height - text.height) / 2));
}

void GameScene::updateRefillCaption() {
    if (!refillCaptionTag || !rebornNumber) return;
    const bool running = money < moneyReborn;
    const int shown = running ? 0 : std::max(moneyReborn, 1);
    if (shown == refillCaptionShown) return;
    refillCaptionShown = shown;
    refillCaption->setString(running ? getText("label-refill")
                                     : fillCatalogueText(getText("label-refill-idle"), {moneyReborn}));
    // A paler blue-grey while it stands still: still plainly readable on the dark backdrop.
    refillCaption->setColor(running ? eng::Color3B::WHITE : kIdleCaptionColour);

    const eng::Size text = drawnSize(refillCaption.get());
    const eng::Size size(text.width + 2 * kPadX, text.height + 2 * kPadY);
    refillCaptionTag->setContentSize(size);

    // Centred over the countdown's part of the money box, right of its divider.
    eng::Node* moneyBox = rebornNumber->getParent();
    const eng::Vec2 boxOrigin = moneyBox->convertToWorldSpace(eng::Vec2(0.f, 0.f));
    const eng::Size box = moneyBox->getContentSize();
    const float boxTop = boxOrigin.y + box.height;
    const float countdownCentre = boxOrigin.x + (rebornNumber->getPositionX() + box.width) / 2;
    const eng::Vec2 origin(std::clamp(countdownCentre - size.width / 2, 0.f, winSize().width - size.width),
                           boxTop + kRefillGap);
    refillCaptionTag->setPosition(origin);
    refillCaption->setPosition(origin + eng::Vec2(kPadX, kPadY));
}
