#pragma once

#include "App/Model/Thing.h"
#include "App/Screen.h"
#include <QWidget>
