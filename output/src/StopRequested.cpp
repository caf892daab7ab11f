/*
 * Keeps the handler given to SetStopRequested in an atomic, which StopIsRequested calls; without a
 * handler, no stop is asked.
 */
#include "StopRequested.h"

#include "output/SafeFile.h"

#include <atomic>

namespace output {

namespace {

std::atomic<StopRequested> g_stopRequested = nullptr;

} // namespace

void SetStopRequested(StopRequested requested)
{
    g_stopRequested.store(requested);
}

bool detail::StopIsRequested()
{
    // Loaded once, so the null check and the call use the same handler.
    const StopRequested requested = g_stopRequested.load();
    return requested && requested();
}

} // namespace output
