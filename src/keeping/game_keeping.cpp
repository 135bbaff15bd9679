// Taking the state folder's lock and starting the keeper and the watch, or saying why not.
#include "keeping/game_keeping.h"

#include <cstdio>
#include <string>

namespace pp {

GameKeeping::GameKeeping(Segment& segment) : store_(snapshotFolder()) {
  std::string why;
  if (!store_.lock(&why)) {
    std::fprintf(stderr, "pawns: this game keeps no snapshot: %s\n", why.c_str());
    return;
  }
  keeper_.emplace(store_);
  watch_.emplace(segment, *keeper_);
}

}  // namespace pp
