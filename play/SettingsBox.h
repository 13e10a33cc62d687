#pragma once
// The volume settings panel: music and effects, 0-100 % each, kept in the
// store and handed to the audio player as they change. The pause dialog and
// the home menu each build one; while shown it takes every touch (a modal
// panel), and a tap or drag on a bar sets that bar's volume from the touch's x.
//
// Under the panel, "Save a copy" and "Load a copy" keep the whole saved game
// in one file through the host (play/ProgressCopy.h), with a note saying what
// became of it. A loaded copy replaces every saved key; `afterLoad` then makes
// the game read them again (the panel's owner starts a fresh scene).
//
// The home menu's panel also offers "Install" beside them where the host says
// installing is offered (play/InstallOffer.h), and every panel a "Full screen"
// switch where the host offers one (play/FullScreenSwitch.h); the buttons
// shown share the row.
//
// The sound switch ("KRVX_SOUND") keeps its meaning: off is silence whatever
// the volumes say; the volumes only scale what the switch lets through.

#include <functional>
#include <memory>
#include <string>

#include "savedkeys/SavedKeys.h"
#include "toolkit/WSprite.h"

namespace eng {
class Label;
}  // namespace eng
class WButtonSprite;
class QVXMLReader;

class SettingsBox : public WSprite {
public:
    enum Row { kMusic = 0, kEffects = 1 };
    static constexpr int kRows = 2;

    // Frames "box-settings.png", "slider-knob.png", "slider-fill.png" and
    // "bt-x1.png"/"bt-x2.png" must be loaded. Built closed; `onClose` runs
    // after the panel has hidden itself (close button or closeBox).
    // "bt-copy1.png"/"bt-copy2.png" too, for the copy buttons.
    static SettingsBox* create(std::function<void()> onClose, std::function<void()> afterLoad = nullptr);
    SettingsBox();
    ~SettingsBox() override;
    bool init() override;

    // Only the home menu's panel offers "Install" (asked again each time the panel opens).
    void allowInstall() { installAllowed = true; }

    void openBox();
    void closeBox();

    // The stored percent of a row, clamped to 0-100 (a bad value is logged once per read and shown as 100).
    static int storedPercent(Row row);
    // Reads both settings and hands them to the audio player (start-up, and after a store change).
    static void applyStoredVolumes();

    // Stores, applies and shows one row's volume (clamped to 0-100).
    void setPercent(Row row, int percent);
    int getPercent(Row row) const { return percents[row]; }
    // Design-space point on a row's bar at `percent` (for tests and the bot).
    eng::Vec2 barPoint(Row row, int percent) const;
    WButtonSprite* getCloseButton() const { return closeButton; }
    WButtonSprite* getSaveCopyButton() const { return saveCopyButton; }
    WButtonSprite* getLoadCopyButton() const { return loadCopyButton; }
    WButtonSprite* getInstallButton() const { return installButton; }
    WButtonSprite* getFullScreenSwitch() const { return fullScreenSwitch; }
    // The switch's caption: "Full screen: on" or "Full screen: off".
    eng::Label* getFullScreenCaption() const { return fullScreenCaption; }
    // What became of the last copy saved or loaded ("" before any).
    eng::Label* getCopyNote() const { return copyNote; }
    // The buttons' work (tapping them calls these).
    void saveCopy();
    void loadCopy();
    eng::Label* getPercentLabel(Row row) const { return percentLabels[row]; }

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

private:
    // The row whose bar (with a knob's margin) holds the panel-space point, or -1.
    int rowAt(eng::Vec2 local) const;
    void dragTo(eng::Vec2 local);
    void showRow(Row row);
    // Sets, hears and shows a row's volume without storing it.
    void applyRow(Row row, int percent);
    void storeRow(Row row);

    WButtonSprite* addCopyButton(const std::string& textKey, float x, std::function<void()> tapped,
                                 eng::Label** caption = nullptr);
    // The copy buttons, "Install" and the full-screen switch when they are offered.
    void layOutButtons();
    // Follows the host's full screen while the panel is open.
    void listenToFullScreen(bool listen);
    void showCopyNote(const std::string& textKey, const std::string& detail);
    void copyArrived(bool loaded, const std::string& why);

    std::function<void()> onClose;
    std::function<void()> afterLoad;
    std::unique_ptr<QVXMLReader> texts;
    int percents[kRows] = {100, 100};
    int dragging = -1;  // the row under the finger, -1 when none
    // Non-owning: children of this panel.
    WSprite* knobs[kRows] = {nullptr, nullptr};
    WSprite* fills[kRows] = {nullptr, nullptr};
    eng::Label* percentLabels[kRows] = {nullptr, nullptr};
    WButtonSprite* closeButton = nullptr;
    WButtonSprite* saveCopyButton = nullptr;
    WButtonSprite* loadCopyButton = nullptr;
    WButtonSprite* installButton = nullptr;
    WButtonSprite* fullScreenSwitch = nullptr;
    eng::Label* fullScreenCaption = nullptr;
    bool installAllowed = false;
    eng::Label* copyNote = nullptr;
};
