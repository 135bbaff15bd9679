// Taking the state folder's lock and starting the keeper and the watch, or saying why not.
#include "keeping/game_keeping.h"

#include <cstdio>
#include <string>

namespace pp {

GameKeeping::GameKeeping(Segment& segment) : store_(snapshotFolder()) {
  if (!store_.lock(&not_kept_)) {
    std::fprintf(stderr, "pawns: this game keeps no snapshot: %s\n", not_kept_.c_str());
    return;
  }
  keeper_.emplace(store_);
  watch_.emplace(segment, *keeper_);
}

}  // namespace pp
