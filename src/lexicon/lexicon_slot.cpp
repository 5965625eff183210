#include "lexicon/lexicon.h"

namespace orth {

void closeLexicon(LexiconSlot& slot) {
    // No lexicon kind can be opened yet; the kinds' close operations plug in here.
    slot.kind = FreeSlot;
    slot.record = nullptr;
}

}  // namespace orth
