#pragma once

#include "App/Screen.h"
#include <QWidget>
