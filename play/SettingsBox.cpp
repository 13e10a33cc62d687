/*
 * Runs a panel with two volume bars and a row of buttons for saving or loading a progress copy,
 * installing, and full screen. A touch becomes a row and a percentage, which applyRow() makes
 * audible at once and storeRow() writes when the finger lifts or the panel closes. openBox() reads
 * the stored values back, so it has to run before the bars mean anything. Two file-level pointers
 * remember which panel holds the shared copy receiver and the full-screen listener, so that a
 * panel unhooks its own callbacks and not another panel's.
 */
#include "play/SettingsBox.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "play/CatalogueText.h"
#include "play/FullScreenSwitch.h"
#include "play/InstallOffer.h"
#include "play/ProgressCopy.h"
#include "toolkit/QVXMLReader.h"
#include "toolkit/WButtonSprite.h"

namespace {

// Bars in the panel's own units (origin bottom left), drawn into "box-settings.png".
constexpr float kBarX0 = 150.f;
constexpr float kBarX1 = 320.f;
constexpr float kRowY[SettingsBox::kRows] = {150.f, 88.f};
// A touch this far above or below a bar (or past its ends) still moves it:
// a band of WSprite::kMinTouchSide, as tall as any control's touch area.
constexpr float kGrabMargin = WSprite::kMinTouchSide / 2.f;
constexpr float kPercentX = 368.f;
constexpr float kPercentScale = 0.5f;
constexpr int kMaxPercent = 100;
// The copy buttons sit under the panel, left and right of its middle, and
// their note under them (panel units from its bottom edge).
constexpr float kCopyButtonY = -34.f;
constexpr float kCopyButtonDX = 100.f;
// With "Install" or the full-screen switch offered: three or four buttons in
// the row, this far apart (176 wide each; four span 746 of the 800).
constexpr float kManyButtonsDX = 190.f;
// Has to match the row array in layOutButtons().
constexpr int kRowButtons = 4;
constexpr float kCopyCaptionScale = 0.5f;
constexpr float kCopyNoteY = -74.f;
constexpr float kCopyNoteScale = 0.45f;
// At the scale of 0.45 lines wrap at 450 panel units.
constexpr float kCopyNoteWidth = 1000.f;  // before the note's scale
// The panel waiting for a copy the host is fetching (the browser's file picker).
SettingsBox* waitingForCopy = nullptr;
// The open panel that follows the host's full screen.
SettingsBox* followingFullScreen = nullptr;

// Reads and writes both go through this choice of key, so a further row would need its own case
// here or it would share the effects volume.
const saved::IntKey& keyOf(SettingsBox::Row row) {
    return row == SettingsBox::kMusic ? saved::kMusicVolume : saved::kEffectsVolume;
}

}  // namespace

// Either callback may be empty: closeBox() then just hides the panel, and copyArrived() restarts
// the home scene instead.
SettingsBox* SettingsBox::create(std::function<void()> onClose, std::function<void()> afterLoad) {
    auto* box = eng::makePooled<SettingsBox>();
    box->onClose = std::move(onClose);
    box->afterLoad = std::move(afterLoad);
    return box;
}

SettingsBox::SettingsBox() = default;

// The receiver and the listener hold a bare pointer to this panel, so they have to be dropped
// before it goes. If another panel has registered since, its receiver is left in place.
SettingsBox::~SettingsBox() {
    listenToFullScreen(false);
    if (waitingForCopy != this) return;
    waitingForCopy = nullptr;
    progress_copy::setReceiver({});
}

bool SettingsBox::init() {
    if (!WSprite::init()) return false;
    setFrame("box-settings.png", true);
    setBindingRect(false);
    registerTouch();

    for (Row row : {kMusic, kEffects}) {
        WSprite* fill = WSprite::create("slider-fill.png");
        // Anchored at its left end, so the scaling in showRow() stretches the fill to the right
        // from the start of the bar.
        fill->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        fill->setPosition(kBarX0, kRowY[row]);
        addChild(fill);
        fills[row] = fill;

        WSprite* knob = WSprite::create("slider-knob.png");
        addChild(knob);
        knobs[row] = knob;

        eng::Label* label = eng::Label::createWithBMFont("font-normal.fnt", "100%");
        label->setScale(kPercentScale);
        label->setPosition(kPercentX, kRowY[row]);
        addChild(label);
        percentLabels[row] = label;
    }

    closeButton = WButtonSprite::create("bt-x1.png", "bt-x2.png");
    const eng::Size size = getContentSize();
    closeButton->setPosition(size.width - 18.f, size.height - 18.f);
    closeButton->setOnTouchFunc([this] { closeBox(); });
    addChild(closeButton);

    // Loaded before the buttons, because addCopyButton() looks their captions up in it.
    texts = QVXMLReader::load("string.xml");
    saveCopyButton = addCopyButton("str-save-copy", size.width / 2 - kCopyButtonDX, [this] { saveCopy(); });
    loadCopyButton = addCopyButton("str-load-copy", size.width / 2 + kCopyButtonDX, [this] { loadCopy(); });
    installButton = addCopyButton("str-install", size.width / 2, [] { install_offer::install(); });
    installButton->setName("install-button");
    installButton->setVisible(false);
    // This caption is kept because layOutButtons() changes its words with the full-screen state;
    // the other captions stay as made.
    fullScreenSwitch = addCopyButton(
        "str-full-screen-off", size.width / 2, [] { full_screen::toggle(); }, &fullScreenCaption);
    fullScreenSwitch->setName("full-screen-switch");
    fullScreenSwitch->setVisible(false);
    copyNote = eng::Label::createWithBMFont("font-normal.fnt", "", eng::TextAlign::Center, int(kCopyNoteWidth));
    copyNote->setScale(kCopyNoteScale);
    copyNote->setPosition(size.width / 2, kCopyNoteY);
    addChild(copyNote);

    setVisible(false);
    return true;
}

// The label becomes a child of the button and is centred in the button's units, so it moves along
// when layOutButtons() shifts the button. Pass caption to keep hold of the label for later
// changes.
WButtonSprite* SettingsBox::addCopyButton(const std::string& textKey, float x, std::function<void()> tapped,
                                          eng::Label** caption) {
    WButtonSprite* button = WButtonSprite::create("bt-copy1.png", "bt-copy2.png");
    button->setPosition(x, kCopyButtonY);
    button->setOnTouchFunc(std::move(tapped));
    const eng::Size picture = button->getContentSize();
    eng::Label* label = eng::Label::createWithBMFont("font-normal.fnt", texts->getNotefromKey(textKey));
    label->setScale(kCopyCaptionScale);
    label->setPosition(picture.width / 2, picture.height / 2 + 1.f);
    button->addChild(label);
    addChild(button);
    if (caption) *caption = label;
    return button;
}

// Decides which optional buttons show, then centres the visible ones. Two stand at -100 and 100
// from the middle, three at -190, 0 and 190, four at -285, -95, 95 and 285. Visibility has to be
// settled before the count, or gaps and overlaps would appear.
void SettingsBox::layOutButtons() {
    installButton->setVisible(installAllowed && install_offer::offered());
    const bool fullScreen = full_screen::offered();
    fullScreenSwitch->setVisible(fullScreen);
    const bool on = fullScreen && full_screen::on();
    full_screen::setShown(!fullScreen ? full_screen::Shown::Hidden
                          : on        ? full_screen::Shown::On
                                      : full_screen::Shown::Off);
    if (fullScreen)
        fullScreenCaption->setString(texts->getNotefromKey(on ? "str-full-screen-on" : "str-full-screen-off"));
    WButtonSprite* const row[kRowButtons] = {saveCopyButton, loadCopyButton, installButton, fullScreenSwitch};
    int shown = 0;
    for (WButtonSprite* button : row) shown += button->isVisible() ? 1 : 0;
    const float dx = shown > 2 ? kManyButtonsDX : 2 * kCopyButtonDX;
    float x = getContentSize().width / 2 - dx * float(shown - 1) / 2;
    for (WButtonSprite* button : row) {
        if (!button->isVisible()) continue;
        button->setPositionX(x);
        x += dx;
    }
}

// Registering takes the listener over from whichever panel had it; unregistering does nothing
// unless this panel is still the one being followed.
void SettingsBox::listenToFullScreen(bool listen) {
    if (listen) {
        followingFullScreen = this;
        full_screen::setListener([this] {
            if (isVisible()) layOutButtons();
        });
    } else if (followingFullScreen == this) {
        followingFullScreen = nullptr;
        full_screen::setListener({});
        full_screen::setShown(full_screen::Shown::NoPanel);
    }
}

void SettingsBox::showCopyNote(const std::string& textKey, const std::string& detail) {
    std::string format = texts->getNotefromKey(textKey);
    // The catalogue marks the place for the detail with *s, while the filling step is given %s.
    // The first mark is replaced; a text without one passes through unchanged.
    if (const std::size_t place = format.find("*s"); place != std::string::npos) format.replace(place, 2, "%s");
    copyNote->setString(fillCatalogueText(format, {}, {detail}));
}

void SettingsBox::saveCopy() {
    std::string name;
    std::string why;
    if (progress_copy::save(name, why))
        showCopyNote("str-copy-saved", name);
    else
        showCopyNote("str-copy-not-saved", why);
}

void SettingsBox::loadCopy() {
    // Now (the desktop's file) or when the player has picked one (the browser).
    copyNote->setString("");
    // The receiver is set before the fetch, since the copy may arrive during that very call. If
    // fetch() returns false the reason is shown at once.
    waitingForCopy = this;
    progress_copy::setReceiver([this](bool loaded, const std::string& why) { copyArrived(loaded, why); });
    std::string why;
    if (!progress_copy::fetch(why)) showCopyNote("str-copy-refused", why);
}

// After a refusal the receiver stays registered, so a further result can still reach this panel.
// After a success it is removed before the owner's callback, which may destroy the panel.
void SettingsBox::copyArrived(bool loaded, const std::string& why) {
    if (!loaded) {
        showCopyNote("str-copy-refused", why);
        return;
    }
    waitingForCopy = nullptr;
    progress_copy::setReceiver({});
    // Everything shown was read from the old save: the owner starts afresh.
    if (!afterLoad) {
        progress_copy::restartHome();
        return;
    }
    std::function<void()> callback = afterLoad;  // a copy: the callback replaces the scene holding this panel
    // Nothing of this panel may be used after this call.
    callback();
}

// An out-of-range value, such as 140, is logged and replaced by the key's fallback; the save
// itself is not corrected here.
int SettingsBox::storedPercent(Row row) {
    const saved::IntKey& key = keyOf(row);
    const int stored = key.get();
    if (stored < 0 || stored > kMaxPercent) {
        ENG_LOG("SettingsBox: stored %s %d is outside 0-100; using %d", key.name, stored, key.fallback);
        return key.fallback;
    }
    return stored;
}

// Needs no open panel: it takes the stored percentages straight to the audio, 70 becoming a level
// of 0.7.
void SettingsBox::applyStoredVolumes() {
    eng::Audio& audio = eng::Audio::instance();
    audio.setMusicLevel(float(storedPercent(kMusic)) / kMaxPercent);
    audio.setEffectsLevel(float(storedPercent(kEffects)) / kMaxPercent);
}

void SettingsBox::openBox() {
    for (Row row : {kMusic, kEffects}) {
        percents[row] = storedPercent(row);
        showRow(row);
    }
    dragging = -1;
    copyNote->setString("");
    layOutButtons();
    listenToFullScreen(true);
    setVisible(true);
}

void SettingsBox::closeBox() {
    // Keeps a second close from running onClose again.
    if (!isVisible()) return;
    if (dragging >= 0) storeRow(Row(dragging));  // a drag the close cut short
    dragging = -1;
    listenToFullScreen(false);
    setVisible(false);
    if (onClose) {
        std::function<void()> callback = onClose;  // a copy: the callback may rebuild the menu
        callback();
    }
}

// Applies and stores in one go, for a change that is not part of a drag.
void SettingsBox::setPercent(Row row, int percent) {
    applyRow(row, percent);
    storeRow(row);
}

void SettingsBox::storeRow(Row row) {
    // Compares with the raw stored value, so an unchanged volume costs no write, while an
    // out-of-range one is overwritten by the percentage in use.
    if (keyOf(row).get() != percents[row]) keyOf(row).set(percents[row]);
}

void SettingsBox::applyRow(Row row, int percent) {
    const int clamped = std::clamp(percent, 0, kMaxPercent);
    percents[row] = clamped;
    eng::Audio& audio = eng::Audio::instance();
    if (row == kMusic)
        audio.setMusicLevel(float(clamped) / kMaxPercent);
    else
        audio.setEffectsLevel(float(clamped) / kMaxPercent);
    showRow(row);
}

// At 50 percent the knob stands at 150 + 170 x 0.5 = 235 and the fill is scaled to 85 units wide.
// A fill picture of zero width gets scale 0 instead of a division by zero.
void SettingsBox::showRow(Row row) {
    const float t = float(percents[row]) / kMaxPercent;
    knobs[row]->setPosition(kBarX0 + (kBarX1 - kBarX0) * t, kRowY[row]);
    const float fillWidth = fills[row]->getContentSize().width;
    fills[row]->setScaleX(fillWidth > 0.f ? (kBarX1 - kBarX0) * t / fillWidth : 0.f);
    fills[row]->setVisible(percents[row] > 0);
    percentLabels[row]->setString(std::to_string(percents[row]) + "%");
}

eng::Vec2 SettingsBox::barPoint(Row row, int percent) const {
    const float t = float(std::clamp(percent, 0, kMaxPercent)) / kMaxPercent;
    return convertToWorldSpace(eng::Vec2(kBarX0 + (kBarX1 - kBarX0) * t, kRowY[row]));
}

// The rows are 62 apart; should their touch bands overlap, the music row wins because it is tested
// first. Returns -1 off both bars.
int SettingsBox::rowAt(eng::Vec2 local) const {
    for (Row row : {kMusic, kEffects}) {
        if (local.x >= kBarX0 - kGrabMargin && local.x <= kBarX1 + kGrabMargin &&
            std::fabs(local.y - kRowY[row]) <= kGrabMargin)
            return row;
    }
    return -1;
}

void SettingsBox::dragTo(eng::Vec2 local) {
    if (dragging < 0) return;
    // Heard at once, stored when the finger lifts: one write per gesture, not one per move.
    const float t = std::clamp((local.x - kBarX0) / (kBarX1 - kBarX0), 0.f, 1.f);
    applyRow(Row(dragging), int(std::lround(t * kMaxPercent)));
}

bool SettingsBox::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    const bool claimed = WSprite::onTouchBegan(touch, event);
    // A touch that is not claimed, or lands off the bars, leaves dragging at -1, which makes
    // dragTo() do nothing. On a bar the knob jumps to the finger at once.
    dragging = claimed ? rowAt(convertToNodeSpace(touch->getLocation())) : -1;
    dragTo(convertToNodeSpace(touch->getLocation()));
    return claimed;
}

void SettingsBox::onTouchMoved(eng::Touch* touch, eng::Event*) {
    // Height is not checked again, so the finger may stray from the bar without losing the drag.
    if (isVisibleInScene()) dragTo(convertToNodeSpace(touch->getLocation()));
}

void SettingsBox::onTouchEnded(eng::Touch* touch, eng::Event* event) {
    if (isVisibleInScene()) dragTo(convertToNodeSpace(touch->getLocation()));
    // If the panel was closed during the drag, closeBox() has already stored the row and set
    // dragging to -1, so nothing is written twice.
    if (dragging >= 0) storeRow(Row(dragging));
    dragging = -1;
    WSprite::onTouchEnded(touch, event);
}
