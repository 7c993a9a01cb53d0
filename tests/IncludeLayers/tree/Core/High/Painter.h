#pragma once

#include "Core/Low/Value.h"
#include "Core/Missing/Thing.h"
