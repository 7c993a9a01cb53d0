#pragma once

#include <QCoroTask>

#include <functional>

namespace orvi {

// The two shortcuts of the UI-test and design-gallery launch modes, supplied by the root view.
struct OnboardingFixtureControls {
    // Enrols the fixture account at once.
    std::function<void()> enroll;
    // Stands for the person opening the verification link from the e-mail.
    std::function<QCoro::Task<void>()> openVerificationLink;
};

} // namespace orvi
