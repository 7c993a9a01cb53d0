#include "OrviCore/Json/ValueWriter.h"

namespace orvi::json {

Value& ValueWriter::slot() {
    if (open_.empty()) {
        return root_;
    }
    Value& container = *open_.back();
    if (container.is_object()) {
        return container[std::string(key_)];
    }
    container.push_back(nullptr);
    return container.back();
}

void ValueWriter::beginObject() {
    Value& object = slot();
    object = Value::object();
    open_.push_back(&object);
}

void ValueWriter::beginArray() {
    Value& array = slot();
    array = Value::array();
    open_.push_back(&array);
}

} // namespace orvi::json
