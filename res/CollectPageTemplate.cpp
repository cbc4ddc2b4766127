#include "res/Templates.h"

const DialogTemplate kCollectPage{154, "", 421, 174, {}};
