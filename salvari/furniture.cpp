#include "browser.h"
