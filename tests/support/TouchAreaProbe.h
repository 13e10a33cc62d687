#pragma once
// Checks the touch areas of a screen: every control below a root (a sprite
// with a touch area) gets a recorder in place of its tap callback, so taps
// report who took them without changing the screen. For the play and home
// tests (it needs the toolkit).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "toolkit/TabButton.h"
#include "toolkit/WSprite.h"

namespace testing_support {

class TouchAreaProbe {
public:
    explicit TouchAreaProbe(eng::Node* root) { collect(root); }

    // Ids of the controls a tap at `p` fired, each once, in firing order.
    std::vector<std::string> tapAt(eng::Vec2 p) {
        fired_.clear();
        eng::Director::instance().touchBegan(7, p);
        eng::Director::instance().touchEnded(7, p);
        return fired_;
    }

    // The controls a tap on their own picture centre reaches, by id with counts
    // (controls under an open dialog, hidden or faded ones are not among them).
    std::map<std::string, int> reachable() {
        std::map<std::string, int> out;
        reached_.clear();
        for (const Control& c : controls_) {
            const std::vector<std::string> got = tapAt(c.sprite->getPictureCentre());
            if (got == std::vector<std::string>{c.id}) {
                ++out[c.id];
                reached_.push_back(&c);
            }
        }
        return out;
    }

    // For every reachable control: its area is at least 57 x 57, and every
    // point of a grid over it (on the screen) goes to it, or to a control whose
    // picture holds the point or whose picture centre is nearer. Call
    // reachable() first.
    void checkAreas(const char* screen) {
        constexpr int kSteps = 6;
        for (const Control* c : reached_) {
            SCOPED_TRACE(std::string(screen) + ": " + c->id);
            const eng::Size size = c->sprite->getTouchAreaSize();
            EXPECT_GE(size.width, WSprite::kMinTouchSide);
            EXPECT_GE(size.height, WSprite::kMinTouchSide);
            const eng::Vec2 centre = c->sprite->getPictureCentre();
            // A hair inside the edges, which a neighbour's equal distance may take.
            const eng::Rect area = c->sprite->getTouchAreaLocal();
            const float insetX = area.size.width * 0.002f, insetY = area.size.height * 0.002f;
            for (int i = 0; i <= kSteps; ++i) {
                for (int j = 0; j <= kSteps; ++j) {
                    const eng::Vec2 local(
                        area.getMinX() + insetX + (area.size.width - 2 * insetX) * float(i) / kSteps,
                        area.getMinY() + insetY + (area.size.height - 2 * insetY) * float(j) / kSteps);
                    const eng::Vec2 p = c->sprite->convertToWorldSpaceAR(local);
                    if (p.x < 0.f || p.x > 800.f || p.y < 0.f || p.y > 480.f) continue;
                    const std::vector<std::string> got = tapAt(p);
                    if (got.size() == 1 && got[0] == c->id) continue;
                    ASSERT_EQ(got.size(), 1u) << "at " << p.x << "," << p.y;
                    const Control* other = find(got[0], p);
                    ASSERT_NE(other, nullptr) << got[0] << " at " << p.x << "," << p.y;
                    const bool onItsPicture =
                        other->sprite->getRect().containsPoint(other->sprite->convertToNodeSpaceAR(p));
                    EXPECT_TRUE(onItsPicture ||
                                p.distance(other->sprite->getPictureCentre()) <= p.distance(centre) + 1e-3f)
                        << got[0] << " took " << p.x << "," << p.y;
                }
            }
        }
    }

private:
    struct Control {
        WSprite* sprite;
        std::string id;
    };

    // Among the reachable controls with this id, the one whose area holds p.
    const Control* find(const std::string& id, eng::Vec2 p) const {
        for (const Control* c : reached_) {
            if (c->id == id &&
                (c->sprite->inTouchArea(p) || c->sprite->getRect().containsPoint(c->sprite->convertToNodeSpaceAR(p))))
                return c;
        }
        return nullptr;
    }

    void collect(eng::Node* node) {
        if (auto* sprite = dynamic_cast<WSprite*>(node); sprite && sprite->hasTouchArea()) {
            const std::string id = sprite->getName().empty() ? sprite->getimageNameNow() : sprite->getName();
            controls_.push_back({sprite, id});
            if (auto* tab = dynamic_cast<TabButton*>(sprite)) {
                tab->setOnTouch([this, id](int) { record(id); });
            } else {
                sprite->setOnTouchFunc([this, id] { record(id); });
            }
        }
        for (const auto& child : node->getChildren()) collect(child.get());
    }

    void record(const std::string& id) {
        if (std::find(fired_.begin(), fired_.end(), id) == fired_.end()) fired_.push_back(id);
    }

    std::vector<Control> controls_;
    std::vector<const Control*> reached_;
    std::vector<std::string> fired_;
};

}  // namespace testing_support
