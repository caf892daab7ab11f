// GlimmerDeck from the command line: list, save and export the pictures without a window and
// without a display.
#pragma once

namespace cli {

// True when the arguments hold anything besides Qt's own options (-platform, -style, -reverse,
// ...): then they are a command line for Run(), not for the window.
bool IsCommandLine(int argc, char **argv);

// Runs the command; returns the exit status: 0 done, 1 failed, 2 a wrong command line.
int Run(int argc, char **argv);

} // namespace cli
