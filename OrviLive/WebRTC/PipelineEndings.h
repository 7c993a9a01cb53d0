#pragma once

#include <condition_variable>
#include <mutex>

namespace orvi {

// The pipelines of closed links still running down on threads of their own. Whoever made the links
// waits for the last of them before it goes: a pipeline still running as the process exits builds
// its DTLS elements while OpenSSL and GLib are being torn down under it.
class PipelineEndings {
  public:
    // An ending begins; each begin has one end.
    void begin();
    void end();
    // Returns once every ending that began has ended.
    void waitForAll();

  private:
    std::mutex lock_;
    std::condition_variable ended_;
    int running_ = 0;
};

} // namespace orvi
