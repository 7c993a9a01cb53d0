#pragma once

#include <cstdint>

namespace orvi {

// Every delay, interval, time limit and count of the link engine, in milliseconds unless a field
// is a count. Fields that share a standard value change independently.
struct LiveTiming {
    int64_t heartbeatInterval = 2000;
    int64_t heartbeatTimeout = 7000; // silence longer than this loses the link
    int64_t challengeResend = 1200;
    int64_t challengeResends = 2; // count
    int64_t channelOpenTimeout = 25000;
    int64_t resetGrace = 15000;  // a peer's rebuild request is honoured only on a link this old
    int64_t maxLinkRebuilds = 4; // count
    int64_t offerStands = 4000;  // an offer younger than this still stands when offers cross
    int64_t arrivalOfferGrace = 2500;
    int64_t descriptionGather = 300; // below 1 a description is sent without waiting for gathering
    int64_t descriptionGatherTick = 20;
    int64_t candidateFlushTick = 40;
    int64_t signalCursorGrace = 2000;
    int64_t rememberedSignals = 256; // count
    int64_t pollInterval = 1000;
    int64_t idlePollInterval = 60000;
    int64_t roomSafetyPoll = 5000;
    int64_t roomRetryMin = 500;
    int64_t roomRetryMax = 8000;
    int64_t peerWait = 60000;
    int64_t signalPostTimeout = 10000;
    int64_t slowLookInterval = 20000;
    int64_t slowLooks = 3;     // count
    int64_t ensureRetries = 6; // count
    int64_t firstEnsureRetry = 1000;
    int64_t ensureRetryDelay = 10000;
    int64_t iceReuseMargin = 300000;
    int64_t directLinger = 120000;
    int64_t relayedLinger = 30000;
    int64_t lingerCheck = 1000;
    int64_t stepOutGrace = 120000;
    int64_t inviteAfterDrawing = 3000;
    int64_t inviteArrivalGrace = 2000;
    int64_t inviteDrawingCheck = 250;
    int64_t inviteFirstCandidates = 250;
    int64_t inviteAnswerPoll = 2000;
    int64_t inviteAnswerFastWindow = 10000;
    int64_t inviteAnswerSlowPoll = 10000;
    int64_t inviteCandidatePoll = 1000;
    int64_t inviteChannelOpenTimeout = 120000;
    int64_t preparedInviteWait = 2000;
    int64_t maxPreparedInvites = 2; // count

    static const LiveTiming& standard() {
        static const LiveTiming table;
        return table;
    }

    friend bool operator==(const LiveTiming&, const LiveTiming&) = default;
};

} // namespace orvi
