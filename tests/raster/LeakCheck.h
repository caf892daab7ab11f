// Every test must leave as many live graphics objects as it found.
#pragma once

#include "raster/Gdi.h"

#include <gtest/gtest.h>

class LeakCheckedTest : public ::testing::Test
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

template <typename Param> class LeakCheckedParamTest : public ::testing::TestWithParam<Param>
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
