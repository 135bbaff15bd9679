// Reading the keys of the main program's dialogues.
#include "pawns/dialogue.h"

#include "runtime/runtime.h"
#include "shared/text.h"

namespace pp {

std::string waitKeyUpper() {
  return upperCased(waitKey());
}

}  // namespace pp
