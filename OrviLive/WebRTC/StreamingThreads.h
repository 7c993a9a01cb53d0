#pragma once

using GstMessage = struct _GstMessage;
using GstTaskPool = struct _GstTaskPool;

namespace orvi {

// The streaming threads of one pipeline, each task on a thread of its own that is joined as GStreamer
// joins the task, which every element does on its way down to NULL. GStreamer's shared pool keeps a
// stopped task's thread for a while and lets it end on its own later: the streaming threads run
// OpenSSL for DTLS, and one still ending as the process exits frees its OpenSSL state while OpenSSL
// frees it too.
class StreamingThreads {
  public:
    StreamingThreads();
    // Joins whatever thread is left: one of a task that was stopped but never joined.
    ~StreamingThreads();
    StreamingThreads(const StreamingThreads&) = delete;
    StreamingThreads& operator=(const StreamingThreads&) = delete;

    // Takes the task a stream status message announces as new; any other message is left alone.
    // Called from the pipeline bus's sync handler, before the task starts.
    void adopt(GstMessage* message);

  private:
    GstTaskPool* pool_;
};

} // namespace orvi
