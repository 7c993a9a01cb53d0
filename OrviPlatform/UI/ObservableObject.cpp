#include "OrviPlatform/UI/ObservableObject.h"

// The header holds the whole type; this file gives its meta-object a home.
