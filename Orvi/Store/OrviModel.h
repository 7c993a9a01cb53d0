#pragma once

#include "Orvi/Store/StoreModel.h"

#include <vector>

namespace orvi {

// The app's database schema: sixteen entities in four versions, oldest first. Each version only
// appends optional attributes or entities to the one before.
struct OrviModel {
    static const std::vector<StoreModel>& versions();
};

} // namespace orvi
