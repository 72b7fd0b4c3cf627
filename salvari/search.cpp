// The name search behind the key "e". Not built yet: it returns at once, leaving "." in
// lastKey as a finished search does, with the games window as it was.
#include "browser.h"

namespace salvari {

void Browser::runSearch() {
    drawListFrame();
    lastKey = '.';
}

}  // namespace salvari
