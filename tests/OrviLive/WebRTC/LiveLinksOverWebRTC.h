#pragma once

#include "tests/OrviLive/WebRTC/RealEngines.h"

#include <gtest/gtest.h>

// Two or more real engines on 127.0.0.1, as a test fixture.
class LiveLinksOverWebRTC : public ::testing::Test, protected RealEngines {
  protected:
    // Waits until each has proven the other.
    void bothProven(ScenarioDevice& a, ScenarioDevice& b) {
        ASSERT_TRUE(eventually([&] {
            return provenIds(*a.engine).size() == 1 && provenIds(*b.engine).size() == 1;
        })) << ::testing::PrintToString(onEngines([&] { return b.logged; }));
    }
};
