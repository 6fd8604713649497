// The exit statuses of both programs, tavik and tavik-cli.
#pragma once

namespace tavik::engine {

inline constexpr int kExitOk = 0;
inline constexpr int kExitErrors = 1;       // the summary lists errors, or an item failed
inline constexpr int kExitUsage = 2;        // a command line the program cannot use
inline constexpr int kExitCancelled = 130;  // as a shell reports a Ctrl+C

}  // namespace tavik::engine
