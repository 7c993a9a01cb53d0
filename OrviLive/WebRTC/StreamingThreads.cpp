#include "OrviLive/WebRTC/StreamingThreads.h"

#include <gst/gst.h>

#include <algorithm>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

namespace orvi {

namespace {

struct PoolThreads {
    std::mutex lock;
    std::list<std::thread> running;

    // Joins the threads taken out of `running`, outside the lock: a thread still ending may be
    // starting a task of its element on the way.
    static void join(std::list<std::thread> threads) {
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
};

struct OrviJoinedTaskPool {
    GstTaskPool parent;
    PoolThreads* threads;
};

struct OrviJoinedTaskPoolClass {
    GstTaskPoolClass parent;
};

G_DEFINE_TYPE(OrviJoinedTaskPool, orvi_joined_task_pool, GST_TYPE_TASK_POOL)

PoolThreads& threadsOf(GstTaskPool* pool) {
    return *reinterpret_cast<OrviJoinedTaskPool*>(pool)->threads;
}

// Nothing to prepare: each task gets its thread as it starts.
void prepareNothing(GstTaskPool*, GError**) {}

gpointer startThread(GstTaskPool* pool, GstTaskPoolFunction function, gpointer data, GError** error) {
    PoolThreads& threads = threadsOf(pool);
    const std::lock_guard guard(threads.lock);
    try {
        threads.running.emplace_back(function, data);
    } catch (const std::system_error& failure) {
        g_set_error(error, GST_CORE_ERROR, GST_CORE_ERROR_FAILED, "no streaming thread: %s", failure.what());
        return nullptr;
    }
    return &threads.running.back();
}

void joinThread(GstTaskPool* pool, gpointer id) {
    PoolThreads& threads = threadsOf(pool);
    std::list<std::thread> ending;
    {
        const std::lock_guard guard(threads.lock);
        const auto found =
            std::ranges::find_if(threads.running, [id](const std::thread& thread) { return &thread == id; });
        if (found == threads.running.end()) {
            return;
        }
        ending.splice(ending.end(), threads.running, found);
    }
    PoolThreads::join(std::move(ending));
}

void joinAll(GstTaskPool* pool) {
    PoolThreads& threads = threadsOf(pool);
    std::list<std::thread> ending;
    {
        const std::lock_guard guard(threads.lock);
        ending.splice(ending.end(), threads.running);
    }
    PoolThreads::join(std::move(ending));
}

void finalizePool(GObject* object) {
    auto* pool = reinterpret_cast<GstTaskPool*>(object);
    joinAll(pool);
    delete &threadsOf(pool);
    G_OBJECT_CLASS(orvi_joined_task_pool_parent_class)->finalize(object);
}

void orvi_joined_task_pool_class_init(OrviJoinedTaskPoolClass* type) {
    G_OBJECT_CLASS(type)->finalize = finalizePool;
    type->parent.prepare = prepareNothing;
    type->parent.cleanup = joinAll;
    type->parent.push = startThread;
    type->parent.join = joinThread;
}

void orvi_joined_task_pool_init(OrviJoinedTaskPool* pool) {
    pool->threads = new PoolThreads;
}

} // namespace

StreamingThreads::StreamingThreads()
    : pool_(GST_TASK_POOL(gst_object_ref_sink(g_object_new(orvi_joined_task_pool_get_type(), nullptr)))) {}

StreamingThreads::~StreamingThreads() {
    gst_task_pool_cleanup(pool_);
    gst_object_unref(pool_);
}

void StreamingThreads::adopt(GstMessage* message) {
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_STREAM_STATUS) {
        return;
    }
    GstStreamStatusType type = GST_STREAM_STATUS_TYPE_CREATE;
    GstElement* owner = nullptr;
    gst_message_parse_stream_status(message, &type, &owner);
    const GValue* task = gst_message_get_stream_status_object(message);
    if (type == GST_STREAM_STATUS_TYPE_CREATE && task != nullptr && G_VALUE_HOLDS(task, GST_TYPE_TASK)) {
        gst_task_set_pool(GST_TASK(g_value_get_object(task)), pool_);
    }
}

} // namespace orvi
