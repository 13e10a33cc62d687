// ?bench=crowded-sea in the browser benchmark build (tools/build-web.sh
// --bench): the benchmarks' crowd topped up before every step of play, to
// measure the frame rate of a crowded sea.
#include "app/RunningScene.h"
#include "bench/Crowd.h"
#include "web/host/WebHost.h"

namespace {

void keepSeaCrowded() {
    if (GameScene* scene = runningPlayScene()) play_bench::keepCrowd(*scene);
}

// Before main: the page's arguments are read there.
const bool registered = (web::registerBench("crowded-sea", &keepSeaCrowded), true);

}  // namespace
