#pragma once

namespace picture {

// The program's version as the database's Version row counts versions ("MM:5.9;...;;"): a row
// that asks for more than this makes the start-up offer or force the updater. Raise it with
// every release that an administrator may require; the window caption carries the product's own
// version number.
namespace programversion {

inline constexpr double ProgramVersion = 5.8;

// Versions are written with one decimal; anything closer than this counts as equal.
inline constexpr double VersionTolerance = 0.001;

} // namespace programversion

} // namespace picture
