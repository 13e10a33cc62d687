#include "hosts/AutoplayView.h"

#include <algorithm>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Scene.h"
#include "home/HomeScene.h"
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
    std::string_view picture;
    Dialog dialog;
    int rank;  // higher is drawn above the others when several are open
};

// Dialog backgrounds by picture. The shop and the top-up share one picture;
// the top-up has no shop close button.
constexpr DialogKind kDialogs[] = {
    {"box-free-coin.png", Dialog::Box, 9},
    {"box-tomorrow.png", Dialog::Box, 9},
    {"box-reminder.png", Dialog::Box, 9},
    {"box-quest.png", Dialog::Quest, 5},
    {"box-pause.png", Dialog::Pause, 4},
    {"box-shop.png", Dialog::Shop, 6},
    {"diary.png", Dialog::Diary, 5},
    // The volume panel (over the pause dialog or the menu) and the quit question: the bot backs out.
    {"box-settings.png", Dialog::Other, 10},
    {"box-quit.png", Dialog::Other, 10},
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
    b.at =
        sprite->convertToWorldSpaceAR(eng::Vec2(hit.origin.x + hit.size.width / 2, hit.origin.y + hit.size.height / 2));
    const eng::Vec2 corner = sprite->convertToWorldSpaceAR(hit.origin);
    const eng::Vec2 far =
        sprite->convertToWorldSpaceAR(eng::Vec2(hit.origin.x + hit.size.width, hit.origin.y + hit.size.height));
    b.size = eng::Size(std::abs(far.x - corner.x), std::abs(far.y - corner.y));
    b.holdsObject = sprite->getUserObject() != nullptr;
    return b;
}

bool onScreen(eng::Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= kDesignWidth && p.y <= kDesignHeight; }

// What a node is to the bot. A node's kind follows from its dynamic type
// alone, so each type is sorted out once with dynamic_cast and then only
// looked up: a failed dynamic_cast on every node of every frame was most of
// an --autoplay run's time.
enum class Kind { Other, Sprite, Fish, Gun, Panel, PlayScene, HomeScreen };

bool isSprite(Kind kind) {
    return kind == Kind::Sprite || kind == Kind::Fish || kind == Kind::Gun || kind == Kind::Panel;
}

Kind kindOf(eng::Node* node) {
    static std::vector<std::pair<const std::type_info*, Kind>> known;
    static std::pair<const std::type_info*, Kind> last{nullptr, Kind::Other};  // runs of one type are common
    const std::type_info* type = &typeid(*node);
    if (type == last.first) return last.second;
    for (const auto& entry : known)
        if (entry.first == type) {
            last = entry;
            return entry.second;
        }
    Kind kind = Kind::Other;
    if (dynamic_cast<Fish*>(node))
        kind = Kind::Fish;
    else if (dynamic_cast<Gun*>(node))
        kind = Kind::Gun;
    else if (dynamic_cast<BoxXoay*>(node))
        kind = Kind::Panel;
    else if (dynamic_cast<WSprite*>(node))
        kind = Kind::Sprite;
    else if (dynamic_cast<GameScene*>(node))
        kind = Kind::PlayScene;
    else if (dynamic_cast<HomeScene*>(node))
        kind = Kind::HomeScreen;
    known.emplace_back(type, kind);
    last = known.back();
    return kind;
}

// The dialog a picture names, if any.
const DialogKind* dialogFor(WSprite* sprite) {
    const std::string picture = sprite->getimageNameNow();
    const std::string_view name(picture);
    for (const DialogKind& k : kDialogs)
        if (name == k.picture) return &k;
    return nullptr;
}

// One walk over every shown node: the dialog on top (not looking inside a
// dialog for another), the live fish and the cannon (not looking inside them).
struct SceneWalk {
    View& view;
    Found& top;

    void visit(eng::Node* node, bool inDialog, bool inFishOrGun) {
        if (!node->isVisible()) return;
        const Kind kind = kindOf(node);
        if (!inDialog && kind == Kind::Panel) {
            auto* panel = static_cast<BoxXoay*>(node);
            const Dialog d = panel->getChests().empty() ? Dialog::Wheel : Dialog::Chests;
            if (8 > top.rank) top = {node, d, 8};
            inDialog = true;
        } else if (!inDialog && isSprite(kind)) {
            if (const DialogKind* k = dialogFor(static_cast<WSprite*>(node))) {
                Dialog d = k->dialog;
                int rank = k->rank;
                if (d == Dialog::Shop && !hasDescendantNamed(node, "shop-close")) d = Dialog::TopUp, rank = 7;
                if (rank > top.rank) top = {node, d, rank};
                inDialog = true;
            }
        }
        if (!inFishOrGun && kind == Kind::Fish) {
            auto* fish = static_cast<Fish*>(node);
            const eng::Vec2 at = fish->convertToWorldSpaceAR(eng::Vec2());
            if (!fish->isDead() && at.x > kSeaMargin && at.x < kDesignWidth - kSeaMargin && at.y > kSeaMargin &&
                at.y < kDesignHeight - kSeaMargin)
                view.fish.push_back({fish, at, fish->getType()});
            inFishOrGun = true;
        } else if (!inFishOrGun && kind == Kind::Gun) {
            auto* gun = static_cast<Gun*>(node);
            if (view.play && gun == view.play->getGun()) {
                view.hasGun = true;
                view.gun = gun->convertToWorldSpaceAR(eng::Vec2());
            }
            inFishOrGun = true;
        }
        if (inDialog && inFishOrGun) return;
        for (const eng::RefPtr<eng::Node>& child : node->getChildren()) visit(child.get(), inDialog, inFishOrGun);
    }
};

// The pressable sprites under `node` (fish and the cannon are not buttons).
void collectButtons(eng::Node* node, View& v) {
    if (!node->isVisible()) return;
    const Kind kind = kindOf(node);
    if (kind == Kind::Fish || kind == Kind::Gun) return;
    if (isSprite(kind)) {
        auto* sprite = static_cast<WSprite*>(node);
        if (pressable(sprite)) {
            SeenButton b = seen(sprite);
            if (onScreen(b.at)) v.buttons.push_back(std::move(b));
        }
    }
    for (const eng::RefPtr<eng::Node>& child : node->getChildren()) collectButtons(child.get(), v);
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
    // The scenes sit one level down in the engine scene made by their factories.
    for (const eng::RefPtr<eng::Node>& child : scene->getChildren()) {
        const Kind kind = kindOf(child.get());
        if (kind == Kind::PlayScene) v.play = static_cast<GameScene*>(child.get());
        if (kind == Kind::HomeScreen) v.screen = Screen::Home;
    }
    if (kindOf(scene) == Kind::PlayScene) v.play = static_cast<GameScene*>(static_cast<eng::Node*>(scene));
    if (v.play) v.screen = Screen::Play;

    Found top;
    SceneWalk{v, top}.visit(scene, false, false);
    v.dialog = top.dialog;
    v.dialogNode = top.node;
    v.scene = scene;
    return v;
}

void View::readButtons() {
    buttons.clear();
    if (!scene) return;
    if (!dialogNode) {
        collectButtons(scene, *this);
        return;
    }
    // A box to collect is pressed itself; a dialog by its buttons.
    if (!dialogNode->isVisible()) return;
    auto* sprite = isSprite(kindOf(dialogNode)) ? static_cast<WSprite*>(dialogNode) : nullptr;
    if (dialog == Dialog::Box && sprite && pressable(sprite)) buttons.push_back(seen(sprite));
    for (const eng::RefPtr<eng::Node>& child : dialogNode->getChildren()) collectButtons(child.get(), *this);
}

}  // namespace host::autoplay
