#pragma once

namespace kestova {

// The program's version: the start-up's ProgramVersion, the splash's product
// line and what --version prints.
inline constexpr char ProgramVersionNumber[] = "6.2";

} // namespace kestova
