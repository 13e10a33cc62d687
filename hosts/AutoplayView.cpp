#include "hosts/AutoplayView.h"

#include <algorithm>

#include "app/RunningScene.h"
#include "engine/Scene.h"
#include "play/GameScene.h"
#include "sea/BoxXoay.h"
#include "sea/Fish.h"
#include "sea/Gun.h"
#include "toolkit/WSprite.h"

namespace host::autoplay {

namespace {

constexpr float kDesignWidth = 800.f, kDesignHeight = 480.f;
// Fish this far inside the edges can be reached by a net.
constexpr float kSeaMargin = 10.f;

struct DialogKind {
    const char* picture;
    Dialog dialog;
    int rank;  // higher is drawn above the others when several are open
};

// Dialog backgrounds by picture. The shop and the top-up share one picture;
// the top-up has no shop close button.
constexpr DialogKind kDialogs[] = {
    {"box-free-coin.png", Dialog::Box, 9},  {"box-tomorrow.png", Dialog::Box, 9},
    {"box-reminder.png", Dialog::Box, 9},   {"box-quest.png", Dialog::Quest, 5},
    {"box-pause.png", Dialog::Pause, 4},    {"box-shop.png", Dialog::Shop, 6},
    {"diary.png", Dialog::Diary, 5},
    // The volume panel (over the pause dialog or the menu) and the quit question: the bot backs out.
    {"box-settings.png", Dialog::Other, 10}, {"box-quit.png", Dialog::Other, 10},
};

struct Found {
    eng::Node* node = nullptr;
    Dialog dialog = Dialog::None;
    int rank = -1;
};

bool hasDescendantNamed(const eng::Node* node, const std::string& name) {
    for (const eng::RefPtr<eng::Node>& child : node->getChildren()) {
        if (child->getName() == name || hasDescendantNamed(child.get(), name)) return true;
    }
    return false;
}

bool pressable(WSprite* sprite) {
    return sprite->isTouchable() && (sprite->isRegisteredTouch() || sprite->getMultiTouchListener());
}

SeenButton seen(WSprite* sprite) {
    SeenButton b;
    b.picture = sprite->getimageNameNow();
    b.name = sprite->getName();
    const eng::Rect hit = sprite->getRect();
    b.at = sprite->convertToWorldSpaceAR(eng::Vec2(hit.origin.x + hit.size.width / 2, hit.origin.y + hit.size.height / 2));
    const eng::Vec2 corner = sprite->convertToWorldSpaceAR(hit.origin);
    const eng::Vec2 far = sprite->convertToWorldSpaceAR(eng::Vec2(hit.origin.x + hit.size.width, hit.origin.y + hit.size.height));
    b.size = eng::Size(std::abs(far.x - corner.x), std::abs(far.y - corner.y));
    b.holdsObject = sprite->getUserObject() != nullptr;
    return b;
}

bool onScreen(eng::Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= kDesignWidth && p.y <= kDesignHeight; }

// Every shown node under `node`; `visit` returns false to skip a subtree.
template <class F>
void walk(eng::Node* node, F& visit) {
    if (!node->isVisible()) return;
    if (!visit(node)) return;
    for (const eng::RefPtr<eng::Node>& child : node->getChildren()) walk(child.get(), visit);
}

}  // namespace

const SeenButton* View::button(const std::string& picture) const {
    for (const SeenButton& b : buttons)
        if (b.picture == picture) return &b;
    return nullptr;
}

const SeenButton* View::named(const std::string& name) const {
    for (const SeenButton& b : buttons)
        if (b.name == name) return &b;
    return nullptr;
}

const char* dialogName(Dialog d) {
    switch (d) {
        case Dialog::None: return "none";
        case Dialog::Shop: return "shop";
        case Dialog::TopUp: return "top-up";
        case Dialog::Quest: return "quest box";
        case Dialog::Pause: return "pause";
        case Dialog::Box: return "box";
        case Dialog::Wheel: return "wheel";
        case Dialog::Chests: return "chests";
        case Dialog::Diary: return "diary";
        case Dialog::Other: return "other";
    }
    return "?";
}

View look(eng::Scene* scene) {
    View v;
    if (!scene) return v;
    if (findHomeScene(scene)) v.screen = Screen::Home;
    v.play = findPlayScene(scene);
    if (v.play) v.screen = Screen::Play;

    // First pass: the dialog on top.
    Found top;
    auto findDialogs = [&top](eng::Node* node) {
        if (auto* panel = dynamic_cast<BoxXoay*>(node)) {
            const Dialog d = panel->getChests().empty() ? Dialog::Wheel : Dialog::Chests;
            if (8 > top.rank) top = {node, d, 8};
            return false;
        }
        if (auto* sprite = dynamic_cast<WSprite*>(node)) {
            const std::string picture = sprite->getimageNameNow();
            for (const DialogKind& k : kDialogs) {
                if (picture != k.picture) continue;
                Dialog d = k.dialog;
                int rank = k.rank;
                if (d == Dialog::Shop && !hasDescendantNamed(node, "shop-close")) d = Dialog::TopUp, rank = 7;
                if (rank > top.rank) top = {node, d, rank};
                return false;
            }
        }
        return true;
    };
    walk(scene, findDialogs);
    v.dialog = top.dialog;

    // Second pass: buttons (of the dialog, or of the screen), fish and the cannon.
    auto collect = [&v, &top](eng::Node* node) {
        if (auto* fish = dynamic_cast<Fish*>(node)) {
            const eng::Vec2 at = fish->convertToWorldSpaceAR(eng::Vec2());
            if (!fish->isDead() && at.x > kSeaMargin && at.x < kDesignWidth - kSeaMargin && at.y > kSeaMargin &&
                at.y < kDesignHeight - kSeaMargin)
                v.fish.push_back({fish, at, fish->getType()});
            return false;
        }
        if (auto* gun = dynamic_cast<Gun*>(node)) {
            if (v.play && gun == v.play->getGun()) {
                v.hasGun = true;
                v.gun = gun->convertToWorldSpaceAR(eng::Vec2());
            }
            return false;
        }
        if (top.node && node == top.node) {
            // A box to collect is pressed itself; a dialog by its buttons.
            auto* sprite = dynamic_cast<WSprite*>(node);
            if (top.dialog == Dialog::Box && sprite && pressable(sprite)) v.buttons.push_back(seen(sprite));
            return true;
        }
        if (auto* sprite = dynamic_cast<WSprite*>(node)) {
            bool inTop = !top.node;
            for (eng::Node* p = node->getParent(); p && !inTop; p = p->getParent()) inTop = p == top.node;
            if (inTop && pressable(sprite)) {
                SeenButton b = seen(sprite);
                if (onScreen(b.at)) v.buttons.push_back(std::move(b));
            }
        }
        return true;
    };
    walk(scene, collect);
    return v;
}

}  // namespace host::autoplay
