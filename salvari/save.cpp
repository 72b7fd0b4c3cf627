// Saving the tips to a text file, behind the key "s" in the viewer. Not built yet: it
// returns at once and leaves lastKey as it was.
#include "browser.h"

namespace salvari {

void Browser::saveTips() {}

}  // namespace salvari
