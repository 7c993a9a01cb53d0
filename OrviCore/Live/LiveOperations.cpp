#include "OrviCore/Live/LiveOperations.h"

namespace orvi {

const std::string& LiveStrokeOperation::strokeId() const {
    return std::visit([](const auto& operation) -> const std::string& { return operation.strokeId; }, value);
}

} // namespace orvi
