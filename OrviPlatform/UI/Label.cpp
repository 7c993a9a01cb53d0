#include "OrviPlatform/UI/Label.h"
