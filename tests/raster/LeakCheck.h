// Every test must leave as many live graphics objects as it found.
#pragma once

#include "raster/Gdi.h"

#include <gtest/gtest.h>

template <typename Base> class LeakCheckedBase : public Base
{
protected:
    void SetUp() override { m_before = raster::LiveObjects(); }
    void TearDown() override
    {
        EXPECT_EQ(raster::LiveObjects(), m_before) << "graphics objects leaked";
    }

private:
    raster::ObjectCounts m_before;
};

using LeakCheckedTest = LeakCheckedBase<::testing::Test>;
template <typename Param>
using LeakCheckedParamTest = LeakCheckedBase<::testing::TestWithParam<Param>>;
