/*
 * Turns what is on screen into scripted touch and key events, one frame at a time. Each call of
 * inputsFor takes a fresh view of the running scene, updates the fish speeds and dialog timers,
 * and, when no gesture is pending and the wait is over, lets one handler for the home menu, the
 * sea or a dialog decide. Handlers do not act on the game directly: they queue events with frame
 * numbers, and inputsFor hands out those that are due. The random draws share one generator, so
 * adding, removing or reordering a draw changes everything the bot does afterwards for the same
 * seed. The calls are meant to come once per frame in rising order, because speeds and waits are
 * measured in frames.
 */
#include "hosts/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Director.h"
#include "engine/Log.h"
#include "hosts/AutoplayAim.h"
#include "play/GameScene.h"
#include "play/GuideStep.h"
#include "sea/Gun.h"

namespace host {

using autoplay::Dialog;
using autoplay::Screen;
using autoplay::SeenButton;
using autoplay::SeenFish;
using autoplay::View;
using Kind = eng::ScriptEvent::Kind;

namespace {

constexpr float kFps = 60.f;
// The cannon refuses bearings of 85 degrees or more; the bot keeps clear of the limit.
constexpr float kMaxBearing = 78.f;
// Nets are not aimed below this height (the cannon bar).
constexpr float kLowestAim = 70.f;
// Chances per decision (one every few frames) of the things a player does now and then.
constexpr double kQuestChance = 0.003, kShopChance = 0.0016, kCannonChance = 0.006, kItemChance = 0.0045,
                 kPauseChance = 0.001, kBackgroundChance = 0.0003;
// At 60 frames a second this gives up to 12 decisions a second. A chance of 0.0016 per decision
// then comes up about once in 625 decisions, or some 52 seconds of uninterrupted play.
constexpr int kDecisionFrames = 5;
// Neighbours within this distance make a shoal worth an item.
constexpr float kShoalRadius = 90.f;

// Degrees from straight up, positive to the right, which is why x is passed to atan2 before y. A
// target 10 right and 10 up gives 45; one straight to the left gives -90.
float bearing(eng::Vec2 from, eng::Vec2 to) {
    return float(std::atan2(double(to.x - from.x), double(to.y - from.y)) * 180.0 / 3.141592653589793);
}

}  // namespace

Autoplay::Autoplay(long seed) : state_(uint64_t(seed) ^ 0x9e3779b97f4a7c15ull) {}

// The state only moves by a fixed odd step, and the mixing below works on a copy. Unsigned
// arithmetic wraps, so overflow is part of the method.
uint64_t Autoplay::next() {
    // splitmix64
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The largest
// result is just under 1, so 1 itself is not returned.
double Autoplay::chance() { return double(next() >> 11) / double(1ull << 53); }

// Gives 0 to n-1, so below(5) is 0 to 4. For n of 1 or less it returns 0 without drawing, which
// leaves the generator where it was.
int Autoplay::below(int n) { return n <= 1 ? 0 : int(next() % uint64_t(n)); }

// Events may be queued in any order; inputsFor sorts them before handing them out.
void Autoplay::later(long frame, Kind kind, eng::Vec2 at) {
    eng::ScriptEvent e;
    e.frame = frame;
    e.kind = kind;
    e.point = at;
    queued_.push_back(e);
}

void Autoplay::tap(long frame, eng::Vec2 at) { later(frame, Kind::Tap, at); }

void Autoplay::key(long frame) { later(frame, Kind::KeyBack); }

// Takes steps + 2 frames. With 12 steps from frame 100, the press is on 100, the moves on 101 to
// 112 and the release on 113. The last move already lies on the target, so the release adds no
// jump.
void Autoplay::drag(long frame, eng::Vec2 from, eng::Vec2 to, int steps) {
    later(frame, Kind::Down, from);
    for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        later(frame + i, Kind::Move, from + (to - from) * t);
    }
    later(frame + steps + 1, Kind::Up, to);
}

std::vector<eng::ScriptEvent> Autoplay::inputsFor(long frame) {
    // Looked at every frame, so that the speed of each fish is known when it is aimed at
    // and the time a dialog has been open; the buttons only when something is decided.
    View v = autoplay::look(eng::Director::instance().getRunningScene());
    if (v.screen != lastScreen_) {
        // Only arrivals from play count as trips home; the first home screen of a run does not.
        if (v.screen == Screen::Home && lastScreen_ == Screen::Play) ++counts_.homeTrips;
        lastScreen_ = v.screen;
        // Positions from the previous scene must not be compared with fish in the new one.
        tracks_.clear();
        dialogSince_ = frame;
        // Forgetting the dialog makes one that is already open in the new scene count as newly
        // opened in the check further down, so its timer and budget start fresh.
        lastDialog_ = Dialog::None;
        // A new scene gets a moment to settle (intros, buttons popping in).
        if (queued_.empty()) wait(frame, v.screen == Screen::Home ? 150 : 40);
    }
    trackFish(v);
    // A change of dialog restarts its clock and action count and draws a budget of 2 to 6 actions.
    // Moving between the shop and its top-up panel also counts as a change here.
    if (v.dialog != lastDialog_) {
        lastDialog_ = v.dialog;
        dialogSince_ = frame;
        dialogActions_ = 0;
        dialogBudget_ = 2 + below(5);
        if (v.dialog == Dialog::Wheel || v.dialog == Dialog::Chests) ++counts_.prizePanels;
        const bool shop = v.dialog == Dialog::Shop || v.dialog == Dialog::TopUp;
        // Shop and top-up are treated as one visit: going from one to the other keeps inShop_
        // true, so the shop's budget of 2 to 7 actions and the top-up flag carry over. They reset
        // only after a frame with neither panel showing.
        if (shop && !inShop_) {
            ++counts_.shopVisits;
            shopActions_ = 0;
            shopBudget_ = 2 + below(6);
            toppedUp_ = false;
        }
        inShop_ = shop;
    }
    // An event still queued for a later frame blocks new decisions, so a tap cannot land in the
    // middle of a drag or while the game is in the background.
    const bool deciding = queued_.empty() && frame >= nextDecision_;
    const bool debugLine = frame % 120 == 0 && std::getenv("CORALNEST_AUTOPLAY_DEBUG");
    if (deciding || debugLine) v.readButtons();
    if (debugLine) {
        std::string names;
        for (const SeenButton& b : v.buttons)
            names += " [" + (b.name.empty() ? b.picture : b.name) + " " + std::to_string(int(b.at.x)) + "," +
                     std::to_string(int(b.at.y)) + "]";
        eng::logLine("autoplay", "frame %ld screen %d dialog %s guide %d busy %d fish %zu gun %d:%s", frame,
                     int(v.screen), autoplay::dialogName(v.dialog), v.play ? v.play->getGuideStep() : -1,
                     v.play ? int(v.play->isPlayBusy()) : -1, v.fish.size(), int(v.hasGun), names.c_str());
    }
    // One gesture at a time: a drag or a trip to the background plays out first.
    if (deciding) {
        // Set before the handler runs, so that a handler calling wait() replaces this default with
        // its own pause.
        nextDecision_ = frame + kDecisionFrames;
        if (v.screen == Screen::Home)
            onHome(frame, v);
        else if (v.screen == Screen::Play)
            v.dialog == Dialog::None ? onSea(frame, v) : onDialog(frame, v);
    }
    // The sort is stable, so events queued for the same frame keep the order in which they were
    // added.
    std::stable_sort(queued_.begin(), queued_.end(),
                     [](const eng::ScriptEvent& a, const eng::ScriptEvent& b) { return a.frame < b.frame; });
    std::vector<eng::ScriptEvent> out;
    std::size_t due = 0;
    // Events whose frame has already passed are included too and stamped with the current frame,
    // so none is lost if a frame number is skipped.
    while (due < queued_.size() && queued_[due].frame <= frame) {
        eng::ScriptEvent e = queued_[due++];
        e.frame = frame;
        out.push_back(e);
    }
    queued_.erase(queued_.begin(), queued_.begin() + long(due));
    return out;
}

void Autoplay::trackFish(const View& v) {
    // Two sorted lists swapped each frame: no allocation once they have grown.
    fresh_.clear();
    for (const SeenFish& f : v.fish) {
        Track t;
        t.id = f.id;
        t.at = f.at;
        // tracks_ still holds the previous frame here; the swap at the end must come after all
        // these lookups. A fish without an earlier track keeps the default velocity.
        if (const Track* old = trackOf(f.id)) {
            const eng::Vec2 step = f.at - old->at;
            // A jump is a fish taken from the pool for a new trip, not a speed.
            if (step.length() < 30.f) t.velocity = old->velocity * 0.5f + step * (kFps * 0.5f);
        }
        fresh_.push_back(t);
    }
    // trackOf searches by halves and needs this order.
    std::sort(fresh_.begin(), fresh_.end(), [](const Track& a, const Track& b) { return a.id < b.id; });
    tracks_.swap(fresh_);
}

// Returns null for a fish not seen in the last update. The pointer leads into tracks_ and must not
// be kept past the next trackFish, which swaps the lists.
const Autoplay::Track* Autoplay::trackOf(const void* id) const {
    auto it = std::lower_bound(tracks_.begin(), tracks_.end(), id,
                               [](const Track& t, const void* key) { return t.id < key; });
    return it != tracks_.end() && it->id == id ? &*it : nullptr;
}

void Autoplay::onHome(long frame, const View& v) {
    if (v.dialog == Dialog::Diary) {
        if (frame - dialogSince_ < 40) return;
        const SeenButton* page = v.button("button-diary (1).png");
        // The count goes up even when the paging button is not found, so the diary is eventually
        // left. A budget of 2 means two page taps, then the close button on the third decision.
        if (dialogActions_++ < dialogBudget_ && page) {
            tap(frame, page->at);
            wait(frame, 30 + below(30));
        } else if (const SeenButton* close = v.button("bt-x1.png")) {
            tap(frame, close->at);
            wait(frame, 60);
        } else {
            key(frame);
        }
        return;
    }
    // The back key is sent only while some panel is open; on the bare home menu it would raise the
    // quit question.
    if (v.dialog != Dialog::None) {
        key(frame);
        wait(frame, 60);
        return;
    }
    const double r = chance();
    // One draw splits the choice: 70% play, 15% shop, 15% diary.
    const char* choice = r < 0.7 ? "bt-play.png" : r < 0.85 ? "bt-shop.png" : "bt-history.png";
    if (const SeenButton* b = v.button(choice)) {
        eng::logLine("autoplay", "home: %s", choice);
        tap(frame, b->at);
        wait(frame, 90);
    } else {
        wait(frame, 30);  // still popping in
    }
}

void Autoplay::onDialog(long frame, const View& v) {
    const long shown = frame - dialogSince_;
    // Tries the string as a button's name first, then through v.button. The result points into the
    // view and lasts only as long as it does.
    auto pick = [&v](const char* name) -> const SeenButton* {
        const SeenButton* b = v.named(name);
        return b ? b : v.button(name);
    };
    switch (v.dialog) {
        case Dialog::Box:
            if (shown >= 20 && !v.buttons.empty()) {
                tap(frame, v.buttons.front().at);
                ++counts_.boxes;
                eng::logLine("autoplay", "collected %s", v.buttons.front().picture.c_str());
                wait(frame, 30);
            }
            return;
        case Dialog::Wheel:
            // Spin, then stop it a while later.
            if (shown >= 40 + 40 * dialogActions_ && !v.buttons.empty()) {
                tap(frame, v.buttons[std::size_t(below(int(v.buttons.size())))].at);
                ++dialogActions_;
                wait(frame, 30 + below(120));
            }
            return;
        case Dialog::Chests:
            if (shown >= 40 && !v.buttons.empty()) {
                tap(frame, v.buttons[std::size_t(below(int(v.buttons.size())))].at);
                wait(frame, 60);
            }
            return;
        case Dialog::Quest:
            // The threshold is drawn again at each decision, so the dialog may be answered from
            // frame 60 on, with rising likelihood, and at the latest on the first decision from
            // frame 149.
            if (shown >= 60 + below(90)) {
                if (const SeenButton* ok = pick("quest-ok"))
                    tap(frame, ok->at);
                else
                    key(frame);
                wait(frame, 30);
            }
            return;
        case Dialog::Pause:
            if (shown >= 30 + below(60)) {
                // Three times in ten the pause ends in the home menu, otherwise play resumes.
                const bool home = chance() < 0.3;
                if (const SeenButton* b = pick(home ? "menu-button" : "resume-button")) {
                    if (home) eng::logLine("autoplay", "pause: back to the home menu");
                    tap(frame, b->at);
                } else {
                    key(frame);
                }
                wait(frame, 40);
            }
            return;
        case Dialog::Shop: onShop(frame, v); return;
        case Dialog::TopUp:
            if (shown < 40) return;
            if (!toppedUp_ && chance() < 0.5) {
                // Set before looking for packages, so a panel that shows none still uses up the
                // visit's one attempt. When the coin toss fails the flag stays clear, and a later
                // opening in the same visit may try again.
                toppedUp_ = true;
                std::vector<const SeenButton*> packs;
                for (const SeenButton& b : v.buttons)
                    if (b.name.rfind("topup-package", 0) == 0) packs.push_back(&b);
                if (!packs.empty()) {
                    const SeenButton* p = packs[std::size_t(below(int(packs.size())))];
                    eng::logLine("autoplay", "top-up: %s", p->name.c_str());
                    tap(frame, p->at);
                    ++counts_.topUps;
                    wait(frame, 40);
                    return;
                }
            }
            if (const SeenButton* close = pick("topup-close"))
                tap(frame, close->at);
            else
                key(frame);
            wait(frame, 40);
            return;
        case Dialog::Diary:
        case Dialog::Other:
        case Dialog::None:
            if (const SeenButton* close = v.button("bt-x1.png"))
                tap(frame, close->at);
            else
                key(frame);
            wait(frame, 60);
            return;
    }
}

void Autoplay::onShop(long frame, const View& v) {
    const long shown = frame - dialogSince_;
    if (shown < 30) return;
    // The count keeps rising past the budget, so if the closing tap has no effect, each later
    // decision tries to close again. Since the top-up panel does not reset it, a visit cannot go
    // on without end.
    if (shopActions_++ >= shopBudget_) {
        if (const SeenButton* close = v.named("shop-close"))
            tap(frame, close->at);
        else
            key(frame);
        wait(frame, 40);
        return;
    }
    std::vector<const SeenButton*> rows, buys;
    const SeenButton* tab = nullptr;
    const SeenButton* topUp = v.named("shop-topup");
    // Sorts the visible buttons by name prefix; rfind with position 0 matches only at the start of
    // the name.
    for (const SeenButton& b : v.buttons) {
        if (b.name.rfind("shop-cannon", 0) == 0 || b.name.rfind("shop-good", 0) == 0) rows.push_back(&b);
        if (b.name == "shop-buy" || b.name == "shop-damage" || b.name == "shop-speed") buys.push_back(&b);
        if (b.picture.rfind("tab-shop", 0) == 0) tab = &b;
    }
    // With everything on show, one draw gives 20% tab, 30% row, 45% buy and 5% top-up. When a
    // group is missing its share falls to the next branch: a draw of 0.1 without a tab picks a
    // row. If no branch fits, the action is spent on waiting.
    const double r = chance();
    if (r < 0.2 && tab) {
        // The tab strip: the left half is the cannons, the right half the goods.
        const float side = chance() < 0.5 ? -0.25f : 0.25f;
        // A quarter of the width from the centre is the middle of either half: on a strip 400
        // wide, 100 to the left or right.
        tap(frame, eng::Vec2(tab->at.x + tab->size.width * side, tab->at.y));
    } else if (r < 0.5 && !rows.empty()) {
        tap(frame, rows[std::size_t(below(int(rows.size())))]->at);
    } else if (r < 0.95 && !buys.empty()) {
        const SeenButton* b = buys[std::size_t(below(int(buys.size())))];
        eng::logLine("autoplay", "shop: %s", b->name.c_str());
        tap(frame, b->at);
        // Counts the tap, whether or not the shop goes through with the purchase.
        ++counts_.buys;
    } else if (topUp && !toppedUp_) {
        tap(frame, topUp->at);
    }
    wait(frame, 30 + below(30));
}

bool Autoplay::shoot(long frame, const View& v) {
    // nextShot_ is separate from the general wait, so other decisions can still be made between
    // shots.
    if (!v.hasGun || !v.play || v.fish.empty() || frame < nextShot_) return false;
    const Gun* gun = v.play->getGun();
    if (!gun) return false;
    // The net's speed grows by 40 per upgrade level: a base of 300 at level 2 gives 380. The lead
    // is worked out from it, so it has to match how the game moves nets.
    const float speed = float(gun->getSpeed() + 40 * v.play->getGunSpeedLevel());
    // The best-paying reachable fish, with some spread so that small ones get nets too.
    struct Choice {
        eng::Vec2 aim;
        float score;
    };
    std::vector<Choice> choices;
    for (const SeenFish& f : v.fish) {
        const Track* t = trackOf(f.id);
        const eng::Vec2 velocity = t ? t->velocity : eng::Vec2();
        const eng::Vec2 aim = autoplay::leadTarget(v.gun, speed, f.at, velocity);
        // The test is on the point aimed at, not on where the fish is now: a fish in view that is
        // about to swim out of these bounds is passed over.
        if (aim.y < kLowestAim || aim.x < 5.f || aim.x > 795.f || aim.y > 475.f) continue;
        if (std::fabs(bearing(v.gun, aim)) >= kMaxBearing) continue;
        // Kind raises the score, distance lowers it by 1 per 200 points, and the draw adds from 0
        // to just under 6. A kind 5 fish at 400 points with a draw of 0.5 scores 5 + 3 - 2 = 6,
        // level with a kind 8 at the same distance that drew 0. Each reachable fish uses up one
        // draw.
        const float score = float(f.kind) + float(chance() * 6.0) - aim.distance(v.gun) / 200.f;
        choices.push_back({aim, score});
    }
    if (choices.empty()) return false;
    const Choice* best = &choices.front();
    for (const Choice& c : choices)
        if (c.score > best->score) best = &c;
    tap(frame, best->aim);
    ++counts_.shots;
    // The next shot comes 6 to 19 frames later at the earliest.
    nextShot_ = frame + 6 + below(14);
    return true;
}

// Returns false, with nothing queued, when there are no fish, no suitable item is owned or its
// bubble is not on show, so the caller can choose to wait.
bool Autoplay::useItem(long frame, const View& v, int only) {
    if (!v.play || v.fish.empty()) return false;
    const std::vector<int>& owned = v.play->getSupportCounts();
    std::vector<int> items;
    // Items are numbered from 1 and the counts are stored from 0, hence the -1; the size check
    // covers a shorter list.
    for (int i = 1; i <= 3; ++i)
        if ((only == 0 || i == only) && std::size_t(i) <= owned.size() && owned[std::size_t(i) - 1] > 0)
            items.push_back(i);
    if (items.empty()) return false;
    const int item = items[std::size_t(below(int(items.size())))];
    const SeenButton* bubble = v.named("support-bubble" + std::to_string(item));
    if (!bubble) return false;
    // The fish with the most neighbours marks the shoal.
    const SeenFish* centre = &v.fish.front();
    int most = -1;
    for (const SeenFish& a : v.fish) {
        int n = 0;
        // A fish counts itself, so a lone one scores 1 and the number logged includes the centre.
        // On a tie the earlier fish stays the centre.
        for (const SeenFish& b : v.fish) n += a.at.distance(b.at) < kShoalRadius;
        if (n > most) most = n, centre = &a;
    }
    eng::Vec2 to = centre->at;
    // Keeps the drop at a height of 90 or more, clear of the cannon bar, even when the shoal swims
    // lower.
    to.y = std::max(to.y, kLowestAim + 20.f);
    eng::logLine("autoplay", "item %d dragged onto %d fish", item, most);
    drag(frame, bubble->at, to, 12 + below(14));
    ++counts_.items;
    return true;
}

void Autoplay::onSea(long frame, const View& v) {
    if (!v.play) return;
    if (v.play->isPlayBusy()) return;  // a banner or a map change: nothing to press
    const int guide = v.play->getGuideStep();
    // Until the guide is over, none of the random side trips further down are taken, and each step
    // gets only the input it waits for.
    if (guide < kGuideReminder) {
        // The first-play guide waits for the one thing each step shows.
        if (guide == kGuideCannonLesson) {
            if (const SeenButton* b = v.named(chance() < 0.5 ? "cannon-up" : "cannon-down")) {
                tap(frame, b->at);
                ++counts_.cannonChanges;
                wait(frame, 40);
            }
        } else if (guide == kGuideBombLesson) {
            // The lesson is the bomb (item 1) on the three fish.
            if (!useItem(frame, v, 1)) wait(frame, 20);
        } else if (shoot(frame, v)) {
            wait(frame, 30);
        }
        return;
    }
    if (const SeenButton* chest = v.button("treasure (1).png"); chest && !chest->holdsObject) {
        eng::logLine("autoplay", "opened the timed chest");
        tap(frame, chest->at);
        ++counts_.chests;
        wait(frame, 20);
        return;
    }
    // One draw is tested against a running sum, so each chance owns its own slice: quest below
    // 0.003, shop up to 0.0046, cannon to 0.0106, item to 0.0151, pause to 0.0161, background to
    // 0.0164. The rest, over 98%, goes to shooting. The conditions themselves advance the sum, so
    // they must stay in sequence.
    const double r = chance();
    double edge = kQuestChance;
    if (r < edge) {
        if (const SeenButton* b = v.named("quest-button")) {
            tap(frame, b->at);
            ++counts_.questBoxes;
        }
        // Returns even if the button was not found: the draw is used up and no shot replaces it.
        return;
    }
    if (r < (edge += kShopChance)) {
        if (const SeenButton* b = v.named("shop-button")) {
            eng::logLine("autoplay", "opened the shop");
            tap(frame, b->at);
        }
        return;
    }
    if (r < (edge += kCannonChance)) {
        if (const SeenButton* b = v.named(chance() < 0.6 ? "cannon-up" : "cannon-down")) {
            tap(frame, b->at);
            ++counts_.cannonChanges;
        }
        return;
    }
    if (r < (edge += kItemChance)) {
        useItem(frame, v);
        return;
    }
    if (r < (edge += kPauseChance)) {
        key(frame);
        ++counts_.pauses;
        return;
    }
    if (r < (edge += kBackgroundChance)) {
        eng::logLine("autoplay", "to the background for a while");
        later(frame, Kind::Deactivate);
        // The return is queued 30 to 119 frames ahead. Until it has been handed out the queue is
        // not empty, so the bot decides nothing while away.
        later(frame + 30 + below(90), Kind::Activate);
        ++counts_.backgrounds;
        return;
    }
    shoot(frame, v);
}

std::string Autoplay::summary(long frame) const {
    const Counts& c = counts_;
    char line[512];
    // The arguments must follow the order of the text, where buys and top-ups sit inside the
    // brackets after shop visits. A line longer than the buffer would be cut short, not overrun
    // it.
    std::snprintf(line, sizeof line,
                  "after %ld frames: %ld shots, %ld cannon changes, %ld items, %ld quest boxes, %ld shop visits "
                  "(%ld buys, %ld top-ups), %ld prize panels, %ld boxes, %ld timed chests, %ld pauses, %ld trips "
                  "home, %ld trips to the background",
                  frame, c.shots, c.cannonChanges, c.items, c.questBoxes, c.shopVisits, c.buys, c.topUps, c.prizePanels,
                  c.boxes, c.chests, c.pauses, c.homeTrips, c.backgrounds);
    return line;
}

}  // namespace host
