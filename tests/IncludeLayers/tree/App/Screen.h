#pragma once

#include "Core/High/Painter.h"
#include "Core/Low/Value.h"
#include "Platform/View.h"
#include <QWidget>
