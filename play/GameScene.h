#pragma once
// The play scene: the sea with its fish, the cannon bar, the support bubbles
// and level box, and the dialogs. One class, split by concern into one source
// file each:
//   GameScene.cpp     factory, life, catalogue texts, small shared helpers
//   SceneSetup.cpp    init: saved state, sheets, screen layout, dialogs closed
//   PlayLoop.cpp      updateGame: fish movement, culling, traps, timers
//   Spawning.cpp      groups of fish from the pool
//   Shooting.cpp      touches, bullets, nets and catch rolls
//   Catches.cpp       payment for a catch, money changes, reward fly-ins, diary
//   Balances.cpp      the one way to change money and coin (through the ledger)
//   Laser.cpp         the laser beam
//   Pause.cpp         pause, sound, saving, leaving, foreground hooks
//   CannonChange.cpp  switching cannons
//   SupportItems.cpp, Stages.cpp, Quests.cpp, Prizes.cpp, Guide.cpp, Shop.cpp,
//   TopUp.cpp         the rest of play (items, levels and maps, quests,
//                     prizes, guide, shop, top-up)
//
// Threading: everything runs on the engine's main thread (frame loop, touch
// callbacks, ends of action sequences, the Java side's inbound calls).
//
// Ownership: every node member below is a child (or deeper descendant) of the
// scene; the RefPtrs keep a node alive while the member still names it, so a
// member never dangles even after its node was removed. `fishes` owns every
// fish object ever made by the scene; it only grows (hidden fish are reused).

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Events.h"
#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "play/MoneyLedger.h"
#include "play/SettingsBox.h"
#include "sea/BoxXoay.h"
#include "sea/Fish.h"
#include "sea/Gun.h"
#include "sea/TaskGame.h"
#include "toolkit/NumberSprite.h"
#include "toolkit/QVXMLReader.h"
#include "toolkit/TabButton.h"
#include "toolkit/WButtonSprite.h"
#include "toolkit/WJavaReceiver.h"
#include "toolkit/WScene.h"
#include "toolkit/WSprite.h"

class GameScene : public WScene, public WJavaReceiver {
public:
    // --- constants shared by the play-scene files ---
    // Drawing layers of play: fish at 1 under the bullets and nets at 2; the
    // item bubbles with their counts and the cannon bar's captions over the
    // nets (and, added after it, over the cannon); the HUD's labels over all
    // of its pictures, so that its text is drawn in one batch and does not
    // split the batch of its pictures; the pop-up numbers of catches and gifts
    // over everything that swims or is thrown.
    static constexpr int kNetZ = 2;
    static constexpr int kHudZ = 3;
    static constexpr int kHudTextZ = 4;
    static constexpr int kPopUpZ = 5;
    // Drawing layers above play: every effect, banner and pop-up number of play
    // lies at z-order 10 or below; the free-money boxes and the first-play
    // guide lie above them, the dialogs and prize panels above those, and a
    // prize panel's result text over its panel.
    static constexpr int kBoxZ = 19;
    static constexpr int kDialogZ = 20;
    static constexpr int kDialogTextZ = 21;
    // Tag of a free-money box: at most one is on screen at a time.
    static constexpr int kFreeCoinBoxTag = 999;
    // Where flying money and coin rewards go.
    static constexpr float kMoneyBoxX = 10.f, kMoneyBoxY = 10.f;
    static constexpr float kCoinBoxX = 790.f, kCoinBoxY = 10.f;
    // Speed of flying rewards, points per second.
    static constexpr float kRewardFlySpeed = 200.f;
    // Power at which the laser cannon loads (strictly above).
    static constexpr int kPowerMax = 999;
    // Seconds of unpaused play between automatic saves.
    static constexpr float kSaveInterval = 5.f;
    // Support items 1..4 (item 4 is the refill threshold good and has no bubble).
    static constexpr int kSupportItemCount = 4;
    static constexpr int kSupportBubbleCount = 3;

    // The factory: constructs, runs init, registers the back key.
    static GameScene* scene();
    // Loads the pages of the play scene's sheets (decoded on the side) ahead of the scene, so
    // that starting play finds them ready; their frames come with the scene.
    static void preloadPages();
    // What backHome runs: a new home scene. The home layer sits above this one
    // in the library order, so the application installs it (tests install their own).
    using SceneFactory = std::function<eng::Scene*()>;
    static void setHomeSceneFactory(SceneFactory factory);
    static const SceneFactory& homeSceneFactory();

    GameScene();
    ~GameScene() override;

    // Part of the set-up (SceneSetup.cpp). Always true.
    bool init() override;

    // Catalogue text of `key` with its "*d" placeholders as "%d".
    std::string getText(const std::string& key) const;
    // The money display's counting callback: aims the count at the current money.
    void updateMoneySprite();

    // --- touches (Shooting.cpp) ---
    virtual bool ccTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void ccTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void ccTouchEnded(eng::Touch* touch, eng::Event* event);

    // --- play loop (PlayLoop.cpp) ---
    void updateGame(float dt);

    // --- spawning (Spawning.cpp) ---
    void createFish(int kind);
    Fish* obtainFish(int kind);
    int checkExistFish(int kind) const;
    eng::Vec2 checkSide(int side, Fish* fish) const;

    // --- shooting (Shooting.cpp) ---
    void fireBullet(eng::Vec2 target);
    void checkBullet(eng::Node* bullet);
    // The turned-rectangle test of nets and the laser (forwards to the toolkit).
    static bool checkRectCollide(const eng::Rect& rectA, const eng::Rect& rectB, float rotationA, float rotationB);
    static bool checkOutLine(const eng::Vec2& a, const eng::Vec2& b, const eng::Vec2& p);
    // Catch chance in percent points of one net roll (a roll of 0..99 below it catches).
    static float catchChance(int kind, int gunType, int damageLevel, int hits);

    // --- catches (Catches.cpp) ---
    void eatCoin(Fish* fish);
    void growMoney(int amount);
    // A "+amount" rising from `at` for 3 s: `anchorX` 0 puts its left end there, 0.5 its
    // centre. Onto a "+N" still rising where it would be drawn, it is added instead: that
    // one shows the sum and rises 3 s more from where it is, so what the pop-ups show
    // adds up to what the balance gained.
    void popUpGain(int amount, eng::Vec2 at, float anchorX, int z);
    // --- balances (Balances.cpp): every change of `money` and `coin`, with its reason for the ledger ---
    void changeMoney(LedgerReason reason, int after);
    void changeCoin(LedgerReason reason, int after);
    void gift(int kind, eng::Vec2 from);
    void updateDiary(int kind);

    // --- laser (Laser.cpp) ---
    void laser(float direction);
    void checkLaser(eng::Node* container);

    // --- support items (SupportItems.cpp) ---
    void chooseSuportItem(int item);
    void checkItemSuport(WSprite* marker);
    // A marker let go where it was picked up goes back unused.
    void putBackSuportItem();
    float createEffect(int item, eng::Vec2 position);
    void blockEffect(eng::Node* marker);
    // Run 8 s after a trap is set: takes the marker out of `traps`.
    void eraseTrap(eng::Node* marker);

    // --- stages and bonus maps (Stages.cpp) ---
    // The level-up step of every money gain (amount >= 1): experience, level, stage bar.
    void updateLevel(int amount);
    void showQuaMan();
    void checkChangeMap();
    void bonusMap(int kind);
    void changeMap();

    // --- quests (Quests.cpp) ---
    void createBoxQuest();
    void loadQuest();
    // Marks the scene as the idle menu's demo with `frame`: small, in the gap between
    // the quest button and the item bubbles, over every effect of play and under
    // the boxes, the guide and the dialogs, whose own texts it must not cover.
    WSprite* showDemoMarker(const std::string& frame);
    static constexpr int kDemoMarkerZ = kBoxZ - 1;
    void closeBoxQuest();
    // Code 1: a catch (the fish).
    void updateTask(Fish* fish, int code);
    // Codes 2, 3, 4: an item number, the laser (1), an amount spent.
    void updateTask(int value, int code);
    void completeQuest();

    // --- prizes and timed gifts (Prizes.cpp) ---
    void resultEvent(int segment);
    void resultKhoBau(int result);
    void gift10minutes();
    void giftOff(WSprite* box);

    // --- guide (Guide.cpp) ---
    void showGuide();

    // --- shop (Shop.cpp) ---
    void createBoxShop();
    void showBoxShop();
    void closeBoxShop();
    void changeTab(int tab);
    void chooseItem(WSprite* row);
    void chooseItem(int n);
    void payItem(int kind);

    // --- top-up (TopUp.cpp) ---
    void createBoxTopUp();
    void showBoxTopUp();
    void closeTopup();
    void topUpSMS(int pack);
    void keyOnSMSResult(int kind, int amount) override;

    // --- pause, sound, saving, leaving (Pause.cpp) ---
    void pauseGame();
    void resumeGame();
    void showBoxPause();
    void onKeyBack() override;
    void turnSound();
    void playSound(const std::string& name);
    void playMusic(const std::string& name);
    void loadInfoGame();
    void loadItemSP();
    void backHome();
    // A copy of the progress replaced every saved key: home without saving
    // what this scene holds (it was read from the old save).
    void leaveForLoadedCopy();
    void onDeactive() override;
    void onActive() override;

    // --- cannon change (CannonChange.cpp) ---
    void changeGun(int step);

    // --- read-only views for the host's playing bot and its soak checks ---
    int getMoney() const { return money; }
    int getCoin() const { return coin; }
    bool isPlayBusy() const { return isBusy; }
    int getGuideStep() const { return guideStep; }
    int getGunSpeedLevel() const { return gunSpeedLevel; }
    const std::vector<int>& getSupportCounts() const { return supportCounts; }
    std::size_t getFishPoolSize() const { return fishes.size(); }
    // Seconds toward the next automatic save (it only runs while saves may happen).
    float getSaveTimer() const { return saveTimer; }
    Gun* getGun() const { return gun.get(); }

protected:
    friend struct GameSceneTestAccess;
    // The dialog, stage, quest and guide tests (tests/play/PlayTwoSupport.h).
    friend struct GameSceneDialogAccess;

    // --- shared helpers (GameScene.cpp) ---
    // The window size read at set-up (800 x 480).
    eng::Size winSize() const;
    // A sprite of a sheet frame; an empty sprite (and one log line) when the frame is missing.
    static eng::Sprite* frameSprite(const std::string& frameName);
    // Frames of the loaded sheets in the given order, `delay` seconds each; missing ones are left out.
    static eng::Animate* animateFrames(const std::vector<std::string>& frameNames, float delay);
    // The star trail that follows a flying reward.
    eng::ParticleSystem* createRewardTrail(eng::Vec2 position);
    // A reward flying from `from` to a balance box (RewardFlyIn.cpp): the star
    // trail, and `icon` (added here) which starts the money count and the coin
    // sound as it lands. `afterTrail`, when set, runs once the trail has gone.
    // Returns the trail.
    eng::ParticleSystem* flyReward(WSprite* icon, eng::Vec2 from, eng::Vec2 to,
                                   std::function<void()> afterTrail = nullptr);
    // The free-money box paying `amount` (tag 999, modal, tap collects).
    WSprite* showFreeCoinBox(int amount);
    void showTomorrowBox();
    // Pauses / resumes one node's own timers and actions, leaving its listeners alone.
    static void pauseNode(eng::Node* node);
    static void resumeNode(eng::Node* node);

    // --- set-up pieces (SceneSetup.cpp) ---
    void loadSavedState();
    void buildBackground();
    void buildScreen();
    void buildCannonBar();
    // Captions of the cannon bar (BarCaptions.cpp): the cost of a shot on the
    // cannon's stand, and what the countdown beside the gold balance leads to.
    void buildBarCaptions();
    void updateShotCost(int gunType);
    void updateRefillCaption();
    void buildSupportBubbles();
    void buildStageBox();
    void buildPrizeWheels();
    void buildPauseBox();
    void offerDailyFreeMoney();
    void buildTreasure();

    // --- play-loop pieces (PlayLoop.cpp) ---
    void updateFish(Fish* fish, float dt);
    void trapStep(Fish* fish, eng::Node* trap, float d, float step);
    // Retires a fish: actions stopped, invisible, a hide action run.
    void retireFish(Fish* fish);
    // Retires a fish where its way ends (it swam there or out of the sea).
    void parkFish(Fish* fish);
    void updateRefill(float dt);
    void updateTreasure(float dt);

    // --- catches helper (Catches.cpp) ---
    // What every kill does after the fish started dying: diary, payment (and
    // the stage and quest counts of the other play files).
    void countCatch(Fish* fish);

    // --- pieces of items, stages, quests, prizes, guide, shop and top-up ---
    // Stages.cpp: one fish of a bonus formation, prepared (not yet placed).
    Fish* prepareBonusFish(int kind, int mapKind);
    // Guide.cpp: the first-play guide's start (the mask, then its first step).
    void startGuide();
    void spawnGuideFish(float base);
    // The ring on the shade and the hole in the stencil at `at`; the ring's z-order.
    void showSpotlight(eng::Vec2 at, int ringZ);
    void showGuideHint(int hint, eng::Vec2 at, float anchorY);
    // Prizes.cpp: the prize text that rises from a panel, then closes it and resumes play.
    void showPrizeText(const std::string& frameName, BoxXoay* panel, uint8_t startOpacity);
    // Shop.cpp
    void buildShopCannonPage(const eng::Size& box, const eng::Rect& info);
    void buildShopItemPage(const eng::Size& box, const eng::Rect& info);
    void fillCannonLabels(int cannon);
    void fillGoodLabels(int good);
    void buyGood(int good);
    void buyCannonLevel(int cannon, int kind);
    // TopUp.cpp: package button `pack` (0..5) of the top-up dialog.
    void buildTopUpPackage(int pack);

    // --- members, in the order of the member table ---
    // (touchListener and keyListener come from WScene.)
    bool isBusy = false;
    bool isBonusMap = false;
    bool isStageDone = false;
    bool isReady = false;
    float spawnInterval = 0.f;  // seconds between small-fish spawns
    float giftCountdown = 0.f;  // seconds until the chest gift
    std::unique_ptr<QVXMLReader> textReader;
    eng::RefPtr<eng::Label> shopMoneyLabel;
    eng::RefPtr<eng::Label> giftCountdownLabel;
    eng::RefPtr<eng::ProgressTimer> background;
    float rebornCountdown = 0.f;  // seconds until the next free unit of money
    int shopTab = 0;
    int money = 0;
    int unlockedGun = 0;
    int currentGun = 0;
    int coin = 0;
    int shopItem = 0;
    int backgroundIndex = 0;  // 1..3
    int power = 0;            // 0..999
    int exp = 0;
    int expToLevel = 0;
    int gunSpeedLevel = 0;
    int gunDamageLevel = 0;
    int guideStep = 0;
    int moneyReborn = 0;
    std::string today;  // "d/m/y"
    std::vector<eng::RefPtr<Fish>> fishes;
    std::vector<eng::RefPtr<eng::Node>> questItems;
    std::vector<eng::RefPtr<NumberSprite>> supportItemNodes;  // item 1 first
    // The "+N" pop-ups still rising, each with the sum it shows; none overlaps another.
    struct GainPopUp {
        eng::RefPtr<NumberSprite> node;
        long long amount;
    };
    std::vector<GainPopUp> gainPopUps;
    std::vector<eng::RefPtr<WSprite>> shopNodes;  // cannon 1 first
    eng::RefPtr<eng::Sprite> gunStand;
    eng::RefPtr<eng::Sprite> stageBox;
    eng::RefPtr<WSprite> shopBox;
    eng::RefPtr<WSprite> topUpBox;
    eng::RefPtr<WSprite> questBox;
    eng::RefPtr<WSprite> pauseBox;
    // Its user object is non-null while the countdown runs.
    eng::RefPtr<WSprite> treasure;
    // Shop widgets, first nine.
    eng::RefPtr<TabButton> shopTabButton;
    eng::RefPtr<eng::Node> shopGunPage;
    eng::RefPtr<eng::Node> shopItemPage;
    eng::RefPtr<eng::Label> shopBalanceLabel;
    eng::RefPtr<eng::Sprite> shopCurrencyIcon;
    eng::RefPtr<WSprite> shopTopUpButton;
    eng::RefPtr<Gun> shopGun;
    eng::RefPtr<eng::Sprite> shopGunFrame;
    eng::RefPtr<eng::Sprite> shopItemFrame;
    eng::RefPtr<eng::Sprite> laserCharge;
    // Shop widgets, last eight.
    eng::RefPtr<eng::Label> damagePriceLabel;
    eng::RefPtr<eng::Label> speedPriceLabel;
    eng::RefPtr<eng::Label> damageLevelLabel;
    eng::RefPtr<eng::Label> speedLevelLabel;
    eng::RefPtr<eng::Sprite> shopItemPicture;
    eng::RefPtr<eng::Label> itemInfoLabel;
    eng::RefPtr<eng::Label> itemCountLabel;
    eng::RefPtr<eng::Label> itemPriceLabel;
    eng::RefPtr<BoxXoay> eventWheel;
    eng::RefPtr<BoxXoay> treasureWheel;
    eng::RefPtr<eng::ProgressTimer> powerBar;
    eng::RefPtr<eng::ProgressTimer> stageBar;
    eng::RefPtr<NumberSprite> moneyNumber;
    eng::RefPtr<NumberSprite> coinNumber;
    eng::RefPtr<NumberSprite> stageNumber;
    eng::RefPtr<NumberSprite> rebornNumber;
    // The captions' backdrops; the icon is a child of its backdrop, the labels lie over them at kHudTextZ.
    eng::RefPtr<eng::LayerColor> shotCostTag;
    eng::RefPtr<eng::Sprite> shotCostIcon;
    eng::RefPtr<eng::Label> shotCostLabel;
    eng::RefPtr<eng::LayerColor> refillCaptionTag;
    eng::RefPtr<eng::Label> refillCaption;
    int refillCaptionShown = -1;  // threshold shown while the refill is idle; 0 while it runs; -1 none yet
    eng::RefPtr<eng::ParticleSystem> levelUpParticles;
    eng::RefPtr<WSprite> selectedSupport;
    eng::RefPtr<WSprite> soundButton;
    // The volume panel, a child of pauseBox (so it shows only over the pause dialog).
    eng::RefPtr<SettingsBox> settingsBox;
    std::vector<eng::RefPtr<eng::Node>> traps;
    eng::RefPtr<Gun> gun;
    float spawnTimer = 0.f;
    float schoolTimer = 0.f;
    float laserLength = 0.f;
    float saveTimer = 0.f;
    std::unique_ptr<TaskGame> currentTask;
    int diaryIndex = 0;
    eng::RefPtr<eng::Sprite> guideHand;
    std::vector<std::pair<int, int>> diaryCounts;  // (kind, count), kind 13 first
    std::vector<int> supportCounts;                // items 1..4
    eng::RefPtr<eng::Node> guideStencil;
    eng::RefPtr<eng::LayerColor> guideShade;
    int freeCoinCount = 0;

    // The chosen row of each shop page (0 cannons, 1 goods); 1 on both after building.
    std::array<int, 2> shopChosenRow{1, 1};
};
