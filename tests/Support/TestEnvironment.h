#pragma once

#include <string>

namespace orvi::testing {

// glibc's setenv moves the environment's array when it adds a name, and a thread reading a variable
// meanwhile (GDBus's worker translating a message, say) reads freed memory; replacing the value of a
// name already there is safe. So each name a test points elsewhere is in the environment from the
// start of the program, before any thread, empty where it was not set (which Qt, GLib and the app
// read as not set, and which leaves a test without a session bus rather than on the user's), and a
// test hands its value back rather than removing it. The programs' mains call this first.
void reserveTestEnvironment();

// Points one reserved variable elsewhere for the life of the value, and back after. A name that is
// not reserved stops the program at once, naming it.
class EnvironmentOverride {
  public:
    EnvironmentOverride(std::string variable, const std::string& value);
    EnvironmentOverride(EnvironmentOverride&& other) noexcept;
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(EnvironmentOverride&&) = delete;

  private:
    std::string variable_; // empty once moved from
    std::string previous_;
};

} // namespace orvi::testing
