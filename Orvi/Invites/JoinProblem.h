#pragma once

#include "Orvi/Domain/NoteFailure.h"

#include <QString>

#include <utility>

namespace orvi {

// Why a group invitation cannot be used or joined.
enum class JoinProblem { expired, revoked, invalid, full, removed, offline, unknown };

// A failure's problem: the server's code decides a service failure, compared exactly; anything
// unforeseen, a cancellation included, is `unknown`.
JoinProblem joinProblem(const NoteFailure& failure);
// The title and body keys.
std::pair<QString, QString> keys(JoinProblem problem);

} // namespace orvi
