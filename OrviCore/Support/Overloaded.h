#pragma once

namespace orvi {

// A visitor made of several lambdas, one per case of a variant.
template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };

} // namespace orvi
