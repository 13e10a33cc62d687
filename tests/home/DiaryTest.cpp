// The catch diary dialog: its pages, its paging and what it shows.

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "HomeFixture.h"
#include "engine/Label.h"
#include "engine/SpriteFrame.h"
#include "savedkeys/SavedKeys.h"
#include "support/DrawnBoxes.h"
#include "toolkit/JavaInbound.h"
#include "toolkit/NumberSprite.h"
#include "toolkit/WButtonSprite.h"

using home_test::HomeFixture;

namespace {

// Reads the value each display was given, in the order the scene keeps them, so kind k is at index
// k - 1. It doesn't look at what is drawn; the long-count test checks the digit sprites for that.
std::vector<int> shownCounts(HomeScene* home) {
    std::vector<int> out;
    for (NumberSprite* n : home->getDiaryNumbers()) out.push_back(n->getNumber());
    return out;
}

// Day d, kind k holds 100 d + k, written in the stored form ("fish-diary%d%d").
void writeOldFormDays(int days) {
    // The dates and counts go straight into the store, so a test calls this before it starts the
    // home scene.
    eng::Store& store = eng::Store::instance();
    for (int d = 0; d < days; ++d) {
        store.setStringForKey(saved::dateTimeIndexKey(d), std::to_string(d + 1) + "/12/2015");
        // Day 2, kind 13 holds 213. With 13 kinds the values never repeat across days, so a page
        // that shows the wrong day or swaps two kinds cannot match by chance.
        for (int k = 1; k <= 13; ++k) store.setIntegerForKey(saved::fishDiaryKey(k, d), 100 * d + k);
    }
    // The key holds the index of the newest day, not the number of days: three days store 2, which
    // is the last page the paging test expects.
    store.setIntegerForKey("count-diary", days - 1);
}

// Must use the same formula as writeOldFormDays: day 2 gives 201 to 213, in kind order.
std::vector<int> expectedCounts(int day) {
    std::vector<int> out;
    for (int k = 1; k <= 13; ++k) out.push_back(100 * day + k);
    return out;
}

}  // namespace

TEST_F(HomeFixture, DiaryPagesWrapBothWays) {
    writeOldFormDays(3);
    HomeScene* home = startHomeReady();
    ASSERT_EQ(home->getDiaryLastPage(), 2);
    ASSERT_FALSE(home->getDiaryBox()->isVisible());

    tap(home->getHistoryButton());
    ASSERT_TRUE(home->getDiaryBox()->isVisible());
    EXPECT_EQ(home->getDiaryPage(), 2) << "the dialog opens on the newest day";
    EXPECT_EQ(home->getDiaryDateLabel()->getString(), "3/12/2015");
    EXPECT_EQ(shownCounts(home), expectedCounts(2));

    struct Press {
        WButtonSprite* button;
        int page;
    };
    // Three days start on page 2, so two steps back reach 0 and the third wraps to 2; the first
    // step forward then wraps to 0. The list ends on page 1 on purpose: it is neither the first
    // nor the newest page, so the reopening check below can tell a kept page from a reset one.
    const Press presses[] = {
        {home->getDiaryPreviousButton(), 1}, {home->getDiaryPreviousButton(), 0}, {home->getDiaryPreviousButton(), 2},
        {home->getDiaryNextButton(), 0},     {home->getDiaryNextButton(), 1},
    };
    // Starts at 0 although the history button was already tapped, so the first comparison also
    // fails if opening the dialog logged this sound.
    int clicks = 0;
    for (const Press& p : presses) {
        tap(p.button);
        ++clicks;
        EXPECT_EQ(home->getDiaryPage(), p.page);
        EXPECT_EQ(home->getDiaryDateLabel()->getString(), std::to_string(p.page + 1) + "/12/2015");
        EXPECT_EQ(shownCounts(home), expectedCounts(p.page));
        EXPECT_EQ(countHistory("effect sound-enter.wav"), clicks);
    }

    // Closing and reopening keeps the page; the menu behind is untouched.
    tap(home->getDiaryCloseButton());
    EXPECT_FALSE(home->getDiaryBox()->isVisible());
    EXPECT_EQ(countHistory("effect sound-enter.wav"), clicks + 1);
    tap(home->getHistoryButton());
    EXPECT_EQ(home->getDiaryPage(), 1);
    EXPECT_EQ(runningHome(), home);
}

TEST_F(HomeFixture, OpenDiaryTakesTheTouchesMeantForTheMenuBehindIt) {
    HomeScene* home = startHomeReady();
    tap(home->getHistoryButton());
    ASSERT_TRUE(home->getDiaryBox()->isVisible());
    const eng::Size win = eng::Director::instance().getWinSize();
    const eng::Size box = home->getDiaryBox()->getContentSize();
    // Takes the box as centred in the window and picks the buttons whose centre it covers. With an
    // 800 x 480 window and box, a centre at (100, 60) is 300 and 180 away from the middle, within
    // the limits of 400 and 240, so it is tapped.
    for (WSprite* button : home->getMenuButtons()) {
        const eng::Vec2 p = centreOf(button);
        const bool underBox =
            std::abs(p.x - win.width / 2) <= box.width / 2 && std::abs(p.y - win.height / 2) <= box.height / 2;
        if (!underBox) continue;
        tapAt(p);
    }
    step(1);
    // Each check catches a different way a menu button could have reacted: another scene, a call
    // to Java, or a stored sound setting. The last one relies on the key being absent until
    // something writes it.
    EXPECT_EQ(runningHome(), home);
    EXPECT_TRUE(javaCalls.empty());
    EXPECT_FALSE(eng::Store::instance().hasKey("KRVX_SOUND"));
    EXPECT_TRUE(home->getDiaryBox()->isVisible());
}

TEST_F(HomeFixture, FreshInstallShowsTodayAndZerosOnTheOnlyPage) {
    HomeScene* home = startHomeReady();
    EXPECT_EQ(home->getToday(), "5/1/2016");
    tap(home->getHistoryButton());
    // With a single page both directions wrap onto page 0. The checks come before the tap, so the
    // first round covers the dialog as it opened, and the page check after the loop covers the
    // last press.
    for (WButtonSprite* button :
         {home->getDiaryPreviousButton(), home->getDiaryNextButton(), home->getDiaryPreviousButton()}) {
        EXPECT_EQ(home->getDiaryPage(), 0);
        EXPECT_EQ(home->getDiaryDateLabel()->getString(), "5/1/2016");
        EXPECT_EQ(shownCounts(home), std::vector<int>(13, 0));
        tap(button);
    }
    EXPECT_EQ(home->getDiaryPage(), 0);
    // Looking at the diary writes nothing.
    EXPECT_FALSE(eng::Store::instance().hasKey("count-diary"));
    EXPECT_FALSE(eng::Store::instance().hasKey(saved::dateTimeIndexKey(0)));
}

// A count of more digits than the column holds is drawn smaller, never cut to its leading digits.
TEST_F(HomeFixture, DiaryShowsLongCountsWholeAndNoNegativeCounts) {
    eng::Store& store = eng::Store::instance();
    // Kinds count from 1 and the displays from 0, so these three land in numbers[0] to numbers[2].
    // Kind 4 is left unset, so numbers[3] shows what a missing key gives.
    store.setIntegerForKey(saved::fishDiaryKey(1, 0), 1234567);
    store.setIntegerForKey(saved::fishDiaryKey(2, 0), -42);
    store.setIntegerForKey(saved::fishDiaryKey(3, 0), 7);
    HomeScene* home = startHome();
    const auto& numbers = home->getDiaryNumbers();
    ASSERT_EQ(numbers.size(), 13u);

    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    // Rebuilds the number from the pictures on the slots, so a display that holds the right value
    // but draws it wrongly is still caught. The dialog is never opened here, which works because
    // only the slot's own visible flag is asked.
    auto shownDigits = [&](NumberSprite* number) {
        std::string digits;
        for (const auto& slot : number->getDigitSprites()) {
            if (!slot->isVisible()) continue;
            for (int d = 0; d <= 9; ++d) {
                // A slot that shows none of the ten digit pictures adds nothing, so a wrong
                // picture makes the string too short and the comparison fails.
                if (slot->isFrameDisplayed(frames.getSpriteFrameByName("num-money (" + std::to_string(d) + ").png"))) {
                    digits += char('0' + d);
                }
            }
        }
        return digits;
    };
    EXPECT_EQ(shownDigits(numbers[0]), "1234567");
    EXPECT_LT(numbers[0]->getFitScale(), 1.f);
    EXPECT_EQ(shownDigits(numbers[1]), "0");
    EXPECT_EQ(shownDigits(numbers[2]), "7");
    EXPECT_EQ(shownDigits(numbers[3]), "0");
}

TEST_F(HomeFixture, NegativeStoredDiaryDayFallsBackToTheFirstDay) {
    eng::Store::instance().setIntegerForKey("count-diary", -3);
    // Differs from the 5/1/2016 that a fresh install shows as today, so the label proves that
    // stored day 0 was read.
    eng::Store::instance().setStringForKey(saved::dateTimeIndexKey(0), "4/1/2016");
    HomeScene* home = startHomeReady();
    tap(home->getHistoryButton());
    for (WButtonSprite* button : {home->getDiaryPreviousButton(), home->getDiaryNextButton()}) {
        tap(button);
        EXPECT_EQ(home->getDiaryPage(), 0);
        EXPECT_EQ(home->getDiaryDateLabel()->getString(), "4/1/2016");
    }
}

// The home scene's reads of an edited store: the diary pages both ways and a purchase credits.
TEST_F(HomeFixture, HostileStoredValuesPageTheDiaryAndCreditSafely) {
    struct Case {
        // Only a label for the failure trace; the store key that is changed is chosen inside
        // write.
        const char* key;
        std::function<void(eng::Store&)> write;
    };
    // The extremes aim at arithmetic on stored numbers: with INT_MAX as the last page, last + 1 no
    // longer fits an int, while INT_MAX - 1 is the largest value for which it does. The text and
    // wrong-type cases put a value of another type under a key.
    const Case cases[] = {
        {"count-diary INT_MAX", [](eng::Store& s) { s.setIntegerForKey("count-diary", INT_MAX); }},
        {"count-diary INT_MAX-1", [](eng::Store& s) { s.setIntegerForKey("count-diary", INT_MAX - 1); }},
        {"count-diary INT_MIN", [](eng::Store& s) { s.setIntegerForKey("count-diary", INT_MIN); }},
        {"count-diary text", [](eng::Store& s) { s.setStringForKey("count-diary", "many"); }},
        {"absurd date", [](eng::Store& s) { s.setStringForKey(saved::dateTimeIndexKey(0), std::string(3000, '/')); }},
        {"date of the wrong type", [](eng::Store& s) { s.setIntegerForKey(saved::dateTimeIndexKey(0), INT_MIN); }},
        {"counts INT_MIN", [](eng::Store& s) { s.setIntegerForKey(saved::fishDiarySplitKey(4, 0), INT_MIN); }},
        {"money INT_MAX", [](eng::Store& s) { s.setIntegerForKey("key-money", INT_MAX); }},
        {"coin INT_MIN", [](eng::Store& s) { s.setIntegerForKey("key-coin", INT_MIN); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(testing_support::openGameWorld());
        // Goes in before the case's own write, so the case has the last word. The counts case
        // stores its value under the split key of day 0, which this start day of 0 goes with.
        eng::Store::instance().setIntegerForKey(saved::kDiarySplitFrom, 0);
        c.write(eng::Store::instance());
        HomeScene* home = startHomeReady();
        tap(home->getHistoryButton());
        for (WButtonSprite* button : {home->getDiaryPreviousButton(), home->getDiaryPreviousButton(),
                                      home->getDiaryNextButton(), home->getDiaryNextButton()}) {
            tap(button);
            // The page reached depends on the case, so only the lower bound is common to all of
            // them.
            EXPECT_GE(home->getDiaryPage(), 0);
        }
        java_inbound::deliverPurchaseResult(0, 800);
        java_inbound::deliverPurchaseResult(1, 40);
        // A lower bound covers every starting balance. INT_MAX + 800 wrapped round would be
        // negative and fail, and so would INT_MIN + 40 for the coins, so a negative balance must
        // not swallow the purchase.
        EXPECT_GE(saved::kMoney.get(), 800);
        EXPECT_GE(saved::kCoin.get(), 40);
    }
}

TEST_F(HomeFixture, DiaryDialogPiecesStayInsideTheDialog) {
    HomeScene* home = startHome();
    WSprite* box = home->getDiaryBox();
    const eng::Size boxSize = box->getContentSize();
    ASSERT_GT(boxSize.width, 0.f);
    // The dialog picture is made to fill the window.
    EXPECT_EQ(boxSize.width, 800.f);
    EXPECT_EQ(boxSize.height, 480.f);
    EXPECT_EQ(box->getPosition(), eng::Vec2(400.f, 240.f));
    // The children's boxes are compared in the dialog's own space, with its lower left corner at
    // 0, 0, so the limits are the box size and not window positions.
    for (const auto& child : box->getChildren()) {
        const eng::Rect r = child->getBoundingBox();
        if (r.size.width == 0.f) continue;  // the number displays have no picture of their own
        EXPECT_GE(r.getMinX(), 0.f) << "a piece of the dialog sticks out on the left";
        EXPECT_LE(r.getMaxX(), boxSize.width) << "a piece of the dialog sticks out on the right";
        EXPECT_GE(r.getMinY(), 0.f) << "a piece of the dialog sticks out at the bottom";
        EXPECT_LE(r.getMaxY(), boxSize.height) << "a piece of the dialog sticks out at the top";
    }
    for (NumberSprite* n : home->getDiaryNumbers()) {
        // The loop above skips these displays, so their right edge is worked out by hand: the
        // dialog's left edge is 400 - 800 / 2 = 0, and a display at x 700 that is 90 wide would
        // end at 790.
        EXPECT_LE(box->getPositionX() - boxSize.width / 2 + n->getPositionX() + n->getWidth(), 800.f);
    }
    EXPECT_TRUE(home->getDiaryNextButton()->isFlippedX());
    EXPECT_FALSE(home->getDiaryPreviousButton()->isFlippedX());
    EXPECT_LT(home->getDiaryPreviousButton()->getPositionX(), home->getDiaryDateLabel()->getPositionX());
    EXPECT_GT(home->getDiaryNextButton()->getPositionX(), home->getDiaryDateLabel()->getPositionX());
}

TEST_F(HomeFixture, DiaryButtonsSitBesideEveryDateShown) {
    // Short and long dates on neighbouring pages; the newest (shown first) is short.
    const std::vector<std::string> dates = {"28/12/2026", "9/1/2027", "31/12/2026", "1/1/2027"};
    eng::Store& store = eng::Store::instance();
    for (size_t d = 0; d < dates.size(); ++d)
        store.setStringForKey(saved::dateTimeIndexKey(static_cast<int>(d)), dates[d]);
    store.setIntegerForKey("count-diary", static_cast<int>(dates.size()) - 1);
    HomeScene* home = startHomeReady();
    tap(home->getHistoryButton());

    // One round more than there are dates: it starts on 1/1/2027, wraps to 28/12/2026 and ends on
    // 1/1/2027 again. Short and long dates alternate, so buttons that stayed put after a page
    // change would cover the date or leave too wide a gap.
    for (size_t press = 0; press <= dates.size(); ++press) {
        const std::string shown = home->getDiaryDateLabel()->getString();
        SCOPED_TRACE(shown);
        const eng::Rect date = home->getDiaryDateLabel()->getBoundingBox();
        const eng::Rect previous = home->getDiaryPreviousButton()->getBoundingBox();
        const eng::Rect next = home->getDiaryNextButton()->getBoundingBox();
        EXPECT_LE(previous.getMaxX(), date.getMinX()) << "the previous button covers the date";
        EXPECT_GE(next.getMinX(), date.getMaxX()) << "the next button covers the date";
        // Beside it, not far off: 5 units apart, as laid out.
        EXPECT_NEAR(next.getMinX() - date.getMaxX(), 5.f, 1.f);
        tap(home->getDiaryNextButton());
    }
}

// The largest counts a day can hold read as themselves and keep to the gap before the next column.
TEST_F(HomeFixture, DiaryCountsFitBeforeTheNextColumn) {
    // 99999 and 100000 lie either side of the step from five to six digits, 16777217 is the first
    // whole number a float cannot hold exactly, and INT_MAX has ten digits.
    for (int value : {99999, 100000, 16777217, 999999999, INT_MAX}) {
        SCOPED_TRACE(value);
        eng::Store& store = eng::Store::instance();
        store.setStringForKey(saved::dateTimeIndexKey(0), "1/12/2015");
        for (int k = 1; k <= 13; ++k) store.setIntegerForKey(saved::fishDiaryKey(k, 0), value);
        store.setIntegerForKey("count-diary", 0);
        HomeScene* home = startHomeReady();
        tap(home->getHistoryButton());
        ASSERT_TRUE(home->getDiaryBox()->isVisible());
        // The fish pictures in the order they were added: kind 1 first.
        std::vector<eng::Node*> pictures;
        for (const auto& child : home->getDiaryBox()->getChildren()) {
            auto* sprite = dynamic_cast<WSprite*>(child.get());
            if (sprite && sprite->getimageNameNow().rfind("fish-diary (", 0) == 0) pictures.push_back(sprite);
        }
        // Must stop the test on a mismatch, because the loop below indexes this list up to 12.
        ASSERT_EQ(pictures.size(), 13u);
        const eng::Rect page = testing_support::worldBox(home->getDiaryBox());
        for (int i = 0; i < 13; ++i) {
            NumberSprite* count = home->getDiaryNumbers()[size_t(i)];
            EXPECT_TRUE(testing_support::readsAs(count->getShownText(), value)) << count->getShownText();
            const eng::Rect drawn = testing_support::drawnBox(count);
            EXPECT_TRUE(testing_support::liesWithin(drawn, page));
            // Five kinds to a column, so the picture to the right of kind 1 is that of kind 6, and
            // kind 8 is checked against kind 13. Kinds 9 to 13 have no such neighbour and are held
            // only by the page check.
            if (i + 5 < 13) {
                EXPECT_LT(drawn.getMaxX(), testing_support::worldBox(pictures[size_t(i + 5)]).getMinX())
                    << "kind " << i + 1 << " runs into the next column";
            }
        }
        // Ends the round with a fresh world for the next value; no pointer taken from this round's
        // scene is used after it.
        testing_support::resetEngine();
        ASSERT_TRUE(testing_support::openGameWorld());
    }
}
