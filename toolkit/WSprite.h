#pragma once
// The toolkit's sprite: an engine sprite with its own touch handling, a tap
// callback, a memory of the image name last asked for and a few geometry
// helpers. Buttons, fish, the cannon, prize wheels and dialog backgrounds
// (modal blockers) are built on it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Events.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

// setPosition below is deliberately not an override of the engine's virtual
// one: actions and code holding a plain node move the sprite without turning it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

class WSprite : public eng::Sprite {
public:
    // Drags longer than this (design units) over a non-swallowing sprite are not taps.
    static constexpr float kTapSlop = 20.f;
    // A control takes touches over at least this many design units each way,
    // centred on its picture (44 CSS px on the smallest landscape phone, where
    // the design area is shown at 0.78): fingers are wider than the pictures.
    static constexpr float kMinTouchSide = 57.f;

    // No picture, zero size.
    static WSprite* create();
    // Shows the sprite-sheet frame `name` (already loaded).
    static WSprite* create(const std::string& name);
    WSprite();
    ~WSprite() override;
    bool init() override;

    virtual void enableOneClick(bool enabled);
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
    virtual void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event);
    virtual void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event);
    virtual void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event);
    // Whether the touch lies in getRect() (edges included), in this sprite's space from its anchor.
    virtual bool _isTouched(eng::Touch* touch);
    virtual std::string getimageNameNow();
    virtual void setimageNameNow(const std::string& name);

    // isFrame: `name` is a sprite-sheet frame (false: an image file). The
    // current name again, or a missing picture, changes no picture; the name
    // is remembered before the picture is known to exist. Returns whether a
    // picture was shown.
    bool setFrame(const std::string& name, bool isFrame);
    // No picture, zero size, and the name forgotten.
    void clearTexture();
    eng::Texture2D* getWTexture2D() const;

    // --- touch wiring ---
    // Swallowing single-touch listener with scene-graph priority (replaces a multi-touch one).
    void registerTouch();
    void registerMultiTouch();
    void unregisterTouch();
    bool isRegisteredTouch() const;
    // Only after registerTouch: changes the single-touch listener's swallowing.
    void enableSwallow(bool swallow);
    void setOnTouchFunc(std::function<void()> callback);
    std::function<void()> getFunction() const;
    void enableTouch(bool enabled);
    // Accept touches even when not fully opaque (opacity 253 or less).
    void enableOpacity(bool enabled);
    // false: claim every touch anywhere while visible (modal blocker).
    void setBindingRect(bool binding);
    void setAutomaticRotate(bool enabled);
    // Hit rectangle in the sprite's own space, from the anchor; all zero = the content box.
    void setRect(const eng::Rect& rect);
    eng::Rect getRect();

    // --- touch area ---
    // A control is a sprite with a tap callback that is not a modal blocker
    // (and every tab), unless told otherwise. It also takes touches in its
    // touch area: its picture's box in the world grown evenly to at least
    // kMinTouchSide each way. Where areas overlap, the control whose picture
    // centre is nearer takes the touch; no area takes a touch on another
    // control's picture (see eng::TouchReach).
    void enableTouchArea(bool enabled) { touchArea = enabled; }
    bool hasTouchArea() const;
    // The hit rectangle's centre in the world (design units).
    eng::Vec2 getPictureCentre() const;
    // The touch area in the sprite's own space from the anchor (like getRect),
    // and its size in the world; the hit rectangle when the picture has no size.
    eng::Rect getTouchAreaLocal() const;
    eng::Size getTouchAreaSize() const;
    // A control's touch area holds the world point (false for non-controls).
    bool inTouchArea(eng::Vec2 world) const;
    // How this sprite would take a touch-began at a world point.
    eng::TouchReach reachAt(eng::Vec2 world) const;

    // --- geometry ---
    // With automaticRotate, first turns to the bearing of the move. Not virtual on purpose.
    void setPosition(eng::Vec2 point);
    void setPosition(float x, float y) { setPosition(eng::Vec2(x, y)); }
    // Edges in the parent's space, scale not applied.
    float getPositionX1() const;
    float getPositionX2() const;
    float getPositionY1() const;
    float getPositionY2() const;
    // This sprite and every ancestor up to the root are visible.
    bool isVisibleInScene() const;

    // Visible in the scene, touch enabled, and opaque (above 253) unless opacity is ignored.
    bool isTouchable() const;
    eng::TouchListener* getTouchListener() const { return touchListener.get(); }
    eng::MultiTouchListener* getMultiTouchListener() const { return multiTouchListener.get(); }
    const eng::Vec2& getTouchBeganPosition() const { return touchBeganPosition; }
    const eng::Vec2& getTouchEndedPosition() const { return touchEndedPosition; }
    bool isOneClick() const { return oneClick; }

protected:
    // Whether touches may be taken at the moment (tabs test less than isTouchable).
    virtual bool takesTouchesNow() const { return isTouchable(); }
    bool inPicture(eng::Vec2 world) const;
    // Sets the listener's onReach to reachAt.
    void wireReach();

    // Whether a release at touchEndedPosition ends a drag, not a tap (non-swallowing listeners only).
    bool isDragOverNonSwallowing() const;

    std::function<void()> onTouchFunc;
    eng::RefPtr<eng::TouchListener> touchListener;
    eng::RefPtr<eng::MultiTouchListener> multiTouchListener;
    std::string imageNameNow;
    eng::Rect touchRect;
    eng::Vec2 touchBeganPosition;
    eng::Vec2 touchEndedPosition;
    bool oneClick = false;
    bool touchEnabled = true;
    bool automaticRotate = false;
    bool opacityEnabled = false;
    bool bindingRect = true;
    std::optional<bool> touchArea;  // unset: decided by hasTouchArea's rule
};

#pragma GCC diagnostic pop
