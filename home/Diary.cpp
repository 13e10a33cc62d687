// The catch diary: one page per day played, 13 counts a page, paged with
// wrap-around in both directions.

#include <algorithm>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "home/HomeScene.h"
#include "savedkeys/SavedKeys.h"
#include "toolkit/NameFormat.h"
#include "toolkit/NumberSprite.h"
#include "toolkit/WButtonSprite.h"
#include "toolkit/WSprite.h"

namespace {

// Every digit of a count up to INT_MAX, or its short form ("2.14B").
constexpr int kDiaryDigits = 10;
// The count keeps to the gap before the next column.
constexpr float kColumnGap = 80.f;
constexpr float kCountMargin = 4.f;
// Borrowed by the number displays, so it must outlive them.
constexpr const char* kDiaryDigitFormat = "num-money (%d).png";
// The label's content size leaves this scale out, so each width taken from it is multiplied by
// kDateScale before it is used for layout.
constexpr float kDateScale = 2.f / 3.f;
constexpr int kFishPerColumn = 5;
constexpr const char* kEnterSound = "sound-enter.wav";

}  // namespace

void HomeScene::buildDiary() {
    const eng::Size win = eng::Director::instance().getWinSize();
    const float W = win.width, H = win.height;

    diaryBox = WSprite::create("diary.png");
    // Only touches on the dialog's own picture are taken from the menu behind it.
    diaryBox->setBindingRect(true);
    diaryBox->registerTouch();
    diaryBox->setPosition(W / 2, H / 2);
    // Above the sparkles that the intro adds to the layer later on.
    addChild(diaryBox, 1);
    diaryBox->setVisible(false);

    for (int i = 0; i < saved::kFishKinds; ++i) {
        WSprite* fish = WSprite::create(formatName("fish-diary (%d).png", i));
        const eng::Size size = fish->getContentSize();
        fish->setPosition(100 + static_cast<float>(i / kFishPerColumn) * (size.width + kColumnGap),
                          H - 120 - static_cast<float>(i % kFishPerColumn) * size.height);
        diaryBox->addChild(fish);

        NumberSprite* count = NumberSprite::createNumberSprite(kDiaryDigits, kDiaryDigitFormat, kDiaryDigitFormat);
        count->setBox(kColumnGap - kCountMargin);
        count->setPosition(fish->getPositionX() + size.width / 2, fish->getPositionY());
        count->insertNumber(0);
        diaryBox->addChild(count);
        diaryNumbers.push_back(count);
    }

    diaryDateLabel = eng::Label::createWithBMFont("font-normal.fnt", "00/00/0000");
    diaryDateLabel->setScale(kDateScale);
    diaryPlaceholderWidth = diaryDateLabel->getContentSize().width * kDateScale;
    diaryDateLabel->setPosition(diaryPlaceholderWidth + 20, H - 35);
    diaryBox->addChild(diaryDateLabel);

    diaryPreviousButton = WButtonSprite::create("button-diary (1).png", "button-diary (2).png");
    diaryPreviousButton->setOnTouchFunc([this] {
        loadDiary(-1);
        playSound(kEnterSound);
    });
    diaryBox->addChild(diaryPreviousButton);

    diaryNextButton = WButtonSprite::create("button-diary (1).png", "button-diary (2).png");
    diaryNextButton->setOnTouchFunc([this] {
        loadDiary(1);
        playSound(kEnterSound);
    });
    diaryNextButton->setFlippedX(true);
    diaryBox->addChild(diaryNextButton);

    diaryCloseButton = WButtonSprite::create("bt-x1.png", "bt-x2.png");
    const eng::Size close = diaryCloseButton->getContentSize();
    diaryCloseButton->setPosition(W - 10 - close.width / 2, H - 10 - close.height / 2);
    diaryCloseButton->setOnTouchFunc([this] {
        closeDiary();
        playSound(kEnterSound);
    });
    diaryBox->addChild(diaryCloseButton);

    loadDiary(0);

    WSprite* decoration = WSprite::create("small-tienca.png");
    decoration->setScale(1.3f);
    decoration->setPosition(W - 150, H / 2);
    diaryBox->addChild(decoration);
}

// Does not reload, so the diary reopens on the page where it was last left.
void HomeScene::showDiary() { diaryBox->setVisible(true); }

void HomeScene::closeDiary() { diaryBox->setVisible(false); }

void HomeScene::loadDiary(int step) {
    diaryPage += step;
    if (diaryPage < 0) diaryPage = diaryLastPage;
    if (diaryPage > diaryLastPage) diaryPage = 0;

    diaryDateLabel->setString(eng::Store::instance().getStringForKey(saved::dateTimeIndexKey(diaryPage), today));
    for (int i = 0; i < saved::kFishKinds; ++i) {
        int count = saved::readFishDiary(i + 1, diaryPage);
        if (count < 0) {
            ENG_LOG("HomeScene: diary day %d has a negative count %d for kind %d, showing 0", diaryPage, count, i + 1);
            count = 0;
        }
        diaryNumbers[i]->insertNumber(count);
    }
    placeDiaryButtons();
}

void HomeScene::placeDiaryButtons() {
    if (!diaryPreviousButton || !diaryNextButton) return;
    const eng::Vec2 date = diaryDateLabel->getPosition();
    const float shownWidth = diaryDateLabel->getContentSize().width * kDateScale;
    // Previous keeps its place on the placeholder unless a wider date would reach it;
    // next follows the end of each date, short or long, so none runs under it.
    const float leftWidth = std::max(diaryPlaceholderWidth, shownWidth);
    // For example, a placeholder 150 wide puts date.x at 170. For a date 120 wide, previous ends
    // at 170 - 75 - 5 = 90 and next begins at 170 + 60 + 5 = 235, taking positions as centres.
    diaryPreviousButton->setPosition(date.x - leftWidth / 2 - diaryPreviousButton->getContentSize().width / 2 - 5,
                                     date.y - 3);
    diaryNextButton->setPosition(date.x + shownWidth / 2 + diaryNextButton->getContentSize().width / 2 + 5, date.y - 3);
}
