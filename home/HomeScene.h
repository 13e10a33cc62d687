#pragma once
// The title screen: a chest drops into the sand, sparkles start, the logo
// fades in and the seven menu buttons pop in and bob. From here the player
// starts play, opens the shop (through the "shop" flag), pages through the
// catch diary, switches sound, or asks the Java side to rate the game, hand
// out free coins or show more games.
//
// The scene keeps nothing between runs: every value it shows comes from the
// store when it is built, and a return from play builds a fresh one.

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "toolkit/WJavaReceiver.h"

namespace eng {
class Label;
}  // namespace eng
class WSprite;
class WButtonSprite;
class NumberSprite;
class SettingsBox;

class HomeScene : public eng::Layer, public WJavaReceiver {
public:
    // A new engine scene holding a new home layer.
    static eng::Scene* scene();
    // Loads the page the menu's first frame draws from (decoded on the side) ahead of the scene.
    static void preloadPages();
    static HomeScene* create();
    HomeScene();
    ~HomeScene() override;

    // Builds the screen and starts the intro. Always true.
    bool init() override;

    // One frame of the intro: the falling chest.
    void updateGame(float dt);
    // Registers the menu buttons and pops them in.
    void showButton();

    void gotoGame();
    void gotoShop();

    // Catch diary (Diary.cpp).
    void showDiary();
    void closeDiary();
    // Moves `step` days (-1 back, +1 forward, 0 stay), wrapping both ways, and refills the page.
    void loadDiary(int step);
    // Puts the paging buttons beside the date now shown.
    void placeDiaryButtons();

    // Only writes "KRVX_SOUND" and swaps the switch picture; no sound is started or stopped.
    void turnSound();
    // One effect, when sound is on.
    void playSound(const std::string& name);

    // The back key: closes the panel on top (settings, quit question, diary);
    // with none open, asks "Quit?".
    void onKeyBack();
    void showQuitBox();
    void closeQuitBox();
    // "Yes" on the quit question: the store already holds everything, so the
    // program can end after this frame.
    void quitGame();
    void showSettings();

    void voteGame();
    void getFreeCoin();
    void moreGame();

    // Java side (WJavaReceiver).
    void keyOnSMSResult(int kind, int amount) override;
    void onDeactive() override;
    void onActive() override;

    // Read access for the host's scripts and the tests.
    WSprite* getMusicButton() const { return musicButton; }
    WSprite* getPlayButton() const { return playButton; }
    WSprite* getHistoryButton() const { return historyButton; }
    WSprite* getShopButton() const { return shopButton; }
    WSprite* getMoreGameButton() const { return moreGameButton; }
    WSprite* getSettingsButton() const { return settingsButton; }
    SettingsBox* getSettingsBox() const { return settingsBox; }
    WSprite* getQuitBox() const { return quitBox; }
    WButtonSprite* getQuitYesButton() const { return quitYesButton; }
    WButtonSprite* getQuitNoButton() const { return quitNoButton; }
    const std::vector<WSprite*>& getMenuButtons() const { return menuButtons; }
    const std::vector<NumberSprite*>& getDiaryNumbers() const { return diaryNumbers; }
    WSprite* getLogo() const { return logo; }
    WSprite* getSand() const { return sand; }
    WSprite* getChest() const { return chest; }
    WSprite* getDiaryBox() const { return diaryBox; }
    eng::Label* getDiaryDateLabel() const { return diaryDateLabel; }
    WButtonSprite* getDiaryPreviousButton() const { return diaryPreviousButton; }
    WButtonSprite* getDiaryNextButton() const { return diaryNextButton; }
    WButtonSprite* getDiaryCloseButton() const { return diaryCloseButton; }
    const std::string& getToday() const { return today; }
    float getChestSpeed() const { return chestSpeed; }
    int getDiaryPage() const { return diaryPage; }
    int getDiaryLastPage() const { return diaryLastPage; }

    // Tag the sand carries once its ripple has been started.
    static constexpr int kSandRippled = -2;

private:
    void buildMenu();
    void buildDiary();
    void buildQuitBox();
    void buildSettings();
    void showSettingsButton();
    WSprite* addMenuButton(const std::string& frame);

    // Non-owning: every piece below is a child of this layer (or of the diary box).
    WSprite* musicButton = nullptr;
    WSprite* playButton = nullptr;
    WSprite* historyButton = nullptr;
    WSprite* shopButton = nullptr;
    WSprite* moreGameButton = nullptr;
    WSprite* settingsButton = nullptr;  // not one of the seven: pops in after them
    SettingsBox* settingsBox = nullptr;
    WSprite* quitBox = nullptr;
    WButtonSprite* quitYesButton = nullptr;
    WButtonSprite* quitNoButton = nullptr;
    std::vector<WSprite*> menuButtons;        // in building order: rate first, more games last
    std::vector<NumberSprite*> diaryNumbers;  // kind 1 first
    WSprite* logo = nullptr;
    WSprite* sand = nullptr;
    WSprite* chest = nullptr;
    WSprite* diaryBox = nullptr;
    eng::Label* diaryDateLabel = nullptr;
    WButtonSprite* diaryPreviousButton = nullptr;
    WButtonSprite* diaryNextButton = nullptr;
    WButtonSprite* diaryCloseButton = nullptr;
    float diaryPlaceholderWidth = 0.f;  // drawn width of the "00/00/0000" the date was laid out on
    std::string today;                  // "day/month/year", no leading zeros
    float chestSpeed = 0.f;             // points per second, downwards
    int diaryPage = 0;                  // diary day shown
    int diaryLastPage = 0;              // newest diary day ("count-diary" when the scene was built)
    bool leaving = false;               // the play scene has been asked for
};
