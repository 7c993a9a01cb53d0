#include "Orvi/API/Bodies/HeaderFields.h"

namespace orvi::api {

bool isSafeHeaderText(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

HeaderFields ValueCodec<HeaderFields>::decode(const json::Reader& reader) {
    HeaderFields fields;
    for (auto& [name, value] : decodeValue<HeaderFields::map>(reader)) {
        if (!isSafeHeaderText(name) || !isSafeHeaderText(value)) {
            reader.fail(json::Error::Kind::invalid, "header field holds CR, LF or NUL");
            return {};
        }
        fields.emplace(name, std::move(value));
    }
    return fields;
}

} // namespace orvi::api
