// Every test must leave as many live graphics objects as it found.
#pragma once

#include "raster/Gdi.h"

#include <gtest/gtest.h>

namespace testsupport {

// Counts the live graphics objects when it is made; ExpectNoLeaks compares with that count.
class LeakGuard
{
public:
    LeakGuard() : m_before(raster::LiveObjects()) { }
    void ExpectNoLeaks() const
    {
        EXPECT_EQ(raster::LiveObjects(), m_before) << "graphics objects leaked";
    }

private:
    raster::ObjectCounts m_before;
};

// Counts in SetUp, after the fixture's own members are made, and checks in TearDown.
template <typename Base> class LeakCheckedBase : public Base
{
protected:
    void SetUp() override { m_guard = LeakGuard(); }
    void TearDown() override { m_guard.ExpectNoLeaks(); }

private:
    LeakGuard m_guard;
};

using LeakCheckedTest = LeakCheckedBase<::testing::Test>;
template <typename Param>
using LeakCheckedParamTest = LeakCheckedBase<::testing::TestWithParam<Param>>;

} // namespace testsupport
