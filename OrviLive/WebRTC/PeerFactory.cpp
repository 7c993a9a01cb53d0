#include "OrviLive/WebRTC/PeerFactory.h"

#include <gst/gst.h>
#include <nice/debug.h>

#include <array>

namespace orvi {

PeerFactory::PeerFactory() {
    gst_init(nullptr, nullptr);
    // The stack's debug output of ICE and WebRTC prints TURN URIs with their credentials.
    gst_debug_set_threshold_for_name("webrtc*", GST_LEVEL_NONE);
    gst_debug_set_threshold_for_name("nice*", GST_LEVEL_NONE);
    gst_debug_set_threshold_for_name("dtls*", GST_LEVEL_NONE);
    nice_debug_disable(TRUE);
    constexpr std::array elements{"webrtcbin", "nicesrc", "nicesink", "dtlsenc", "sctpenc"};
    for (const char* name : elements) {
        GstElementFactory* factory = gst_element_factory_find(name);
        if (factory == nullptr) {
            unavailable_ = std::string("the GStreamer element ") + name + " is missing";
            return;
        }
        gst_object_unref(factory);
    }
}

const PeerFactory& PeerFactory::shared() {
    static const PeerFactory factory;
    return factory;
}

} // namespace orvi
