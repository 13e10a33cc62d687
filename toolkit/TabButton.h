#pragma once
// A two-segment switch: one picture whose left half and right half are two
// choices. Releasing on the left half reports 0, on the right half 1; the
// touch area beside the picture counts as the half it borders.

#include <functional>
#include <string>

#include "toolkit/WSprite.h"

class TabButton : public WSprite {
public:
    // Shows the sheet frame `name` and listens for touches (swallowing).
    static TabButton* createButton(const std::string& name);
    TabButton();
    ~TabButton() override;

    void setOnTouch(std::function<void(int)> callback);

    // Claims a touch inside the picture or its touch area when the sprite and its direct parent are visible.
    virtual bool ccTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void ccTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void ccTouchEnded(eng::Touch* touch, eng::Event* event);

protected:
    bool takesTouchesNow() const override;

    std::function<void(int)> onTouch;
};
