#pragma once

#include "Core/High/Painter.h"
