#pragma once
// Visits a step or check variant with one lambda per alternative.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang 14).
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;
