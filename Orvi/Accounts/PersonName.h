#pragma once

#include <string>

namespace orvi {

// The parts of a person's name that a sign-in provider may hand over.
struct PersonName {
    std::string givenName;
    std::string middleName;
    std::string familyName;

    // The parts present, in order, separated by single spaces.
    std::string formatted() const {
        std::string text;
        for (const std::string* part : {&givenName, &middleName, &familyName}) {
            if (!part->empty()) {
                text += (text.empty() ? "" : " ") + *part;
            }
        }
        return text;
    }

    friend bool operator==(const PersonName&, const PersonName&) = default;
};

} // namespace orvi
