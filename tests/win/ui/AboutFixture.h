// The About window made by a test, with an owner to show it over.
#pragma once

#include "ModalSteps.h"
#include "TestWindows.h"

#include "winui/About.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The window and its owner, both made by the test.
class AboutTest : public ::testing::Test
{
protected:
    winui::TAboutForm form { Self() };
    OwnerWindow owner;

    // Shows the window modally over the owner while `steps` run inside its loop; the steps end
    // it one way or another, else it is closed after a while and `gaveUp` says so.
    int Show(std::vector<ModalSteps::Step> steps)
    {
        const HWND window = form.Handle();
        ModalSteps driver(std::move(steps), [window] { PostMessageW(window, WM_CLOSE, 0, 0); });
        const int result = form.ShowModal(owner.Get());
        ran = driver.Ran();
        gaveUp = driver.GaveUp();
        return result;
    }

    std::size_t ran = 0; // how many steps ran
    bool gaveUp = false;
};
