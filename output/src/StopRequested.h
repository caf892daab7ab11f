// What SetStopRequested was given, asked by each platform's writes to a pipe or a device.
#pragma once

namespace output::detail {

// True when the handler given to SetStopRequested asks to stop; false without one.
bool StopIsRequested();

} // namespace output::detail
