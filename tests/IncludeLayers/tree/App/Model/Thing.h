#pragma once

#include "App/Model/View/Panel.h"
#include "Core/Low/Value.h"
