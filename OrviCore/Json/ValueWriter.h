#pragma once

#include "OrviCore/Json/Json.h"
#include "OrviCore/Json/Sink.h"

#include <string_view>
#include <vector>

namespace orvi::json {

// Builds the value that a record describes, for callers that edit it before writing it out.
class ValueWriter final : public Sink {
  public:
    // A value of its own, which `take` hands over.
    ValueWriter() = default;
    // Members written into an object that the caller holds.
    explicit ValueWriter(Value& object) : open_{&object} {}

    void beginObject() override;
    void endObject() override { open_.pop_back(); }
    void beginArray() override;
    void endArray() override { open_.pop_back(); }
    void key(std::string_view key) override { key_ = key; }

    void string(std::string_view text) override { slot() = std::string(text); }
    void boolean(bool value) override { slot() = value; }
    void integer(int64_t value) override { slot() = value; }
    // A non-finite number is kept as it is, so that `dump` reports it.
    void number(float value) override { slot() = json::number(value); }

    Value take() && { return std::move(root_); }

  private:
    // Where the next value goes: the root, the member of the last key, or a new last element.
    Value& slot();

    Value root_;
    std::vector<Value*> open_;
    std::string_view key_;
};

} // namespace orvi::json
