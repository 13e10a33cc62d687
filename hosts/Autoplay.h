#pragma once
// --autoplay: a bot that plays through the touch screen, the way a player
// would. Every frame it looks at the running scene (AutoplayView) and hands
// the host the input for that frame: taps on fish (aimed ahead of them),
// cannon changes, support items dragged from their bubbles onto shoals, the
// quest box, the shop now and then (buying), the prize wheel and chests, the
// free-money boxes and the timed chest, the pause dialog, trips to the home
// menu and to the background.
//
// Its choices come from a generator of its own, seeded from the run's seed:
// drawing from the game's lrand48 would change the game it plays, and a replay
// of a recorded bot session (which plays the input without the bot) would
// then part ways with the recording.
//
// CORALNEST_AUTOPLAY_DEBUG=1 logs what it sees every two seconds.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Script.h"
#include "hosts/AutoplayView.h"

namespace host {

class Autoplay {
public:
    explicit Autoplay(long seed);

    // The input for frame `frame`, before it runs.
    std::vector<eng::ScriptEvent> inputsFor(long frame);

    struct Counts {
        long shots = 0, cannonChanges = 0, items = 0, questBoxes = 0, shopVisits = 0, buys = 0, topUps = 0,
             prizePanels = 0, boxes = 0, chests = 0, pauses = 0, homeTrips = 0, backgrounds = 0;
    };
    const Counts& counts() const { return counts_; }
    // One line of what it did so far.
    std::string summary(long frame) const;

private:
    uint64_t next();
    double chance();  // 0 <= x < 1
    int below(int n);

    void tap(long frame, eng::Vec2 at);
    void key(long frame);
    void drag(long frame, eng::Vec2 from, eng::Vec2 to, int steps);
    void later(long frame, eng::ScriptEvent::Kind kind, eng::Vec2 at = {});
    void wait(long frame, int frames) { nextDecision_ = frame + frames; }

    void onHome(long frame, const autoplay::View& v);
    void onDialog(long frame, const autoplay::View& v);
    void onShop(long frame, const autoplay::View& v);
    void onSea(long frame, const autoplay::View& v);
    bool shoot(long frame, const autoplay::View& v);
    // A support item (`only`, or any owned one when 0) dragged onto the shoal.
    bool useItem(long frame, const autoplay::View& v, int only = 0);
    void trackFish(const autoplay::View& v);

    uint64_t state_;
    Counts counts_;
    std::vector<eng::ScriptEvent> queued_;  // gestures spread over frames
    long nextDecision_ = 0;
    autoplay::Screen lastScreen_ = autoplay::Screen::Other;
    autoplay::Dialog lastDialog_ = autoplay::Dialog::None;
    long dialogSince_ = 0;
    int dialogActions_ = 0;
    int dialogBudget_ = 0;
    // One visit to the shop, with the top-up opened from it, until play goes on.
    bool inShop_ = false;
    int shopActions_ = 0, shopBudget_ = 0;
    bool toppedUp_ = false;
    // Where each fish was last frame, to tell its speed.
    struct Track {
        const void* id = nullptr;
        eng::Vec2 at, velocity;
    };
    std::vector<Track> tracks_;  // sorted by id
    std::vector<Track> fresh_;
    const Track* trackOf(const void* id) const;
    long nextShot_ = 0;
};

}  // namespace host
