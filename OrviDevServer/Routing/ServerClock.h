#pragma once

#include <cstdint>

namespace orvi::devserver {

// The server's idea of now, in milliseconds since 1970, moved by the fault control's offset so that
// tests can age expiries, streaks and sessions. Identity tokens keep the real clock.
class ServerClock {
  public:
    int64_t now() const { return realNow() + offset_; }
    int64_t offset() const { return offset_; }
    void setOffset(int64_t milliseconds) { offset_ = milliseconds; }

    static int64_t realNow();

  private:
    int64_t offset_ = 0;
};

} // namespace orvi::devserver
