#pragma once

#include "Core/RingB/B.h"
