// Printing the tips, behind the key "t" in the viewer. Not built yet: it returns at once,
// leaving "." in lastKey as a finished or cancelled print does.
#include "browser.h"

namespace salvari {

void Browser::printTips() { lastKey = '.'; }

}  // namespace salvari
