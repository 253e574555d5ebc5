// A shown and active main window for each test.
#pragma once

#include "input.h"

#include "window/mainwindow.h"

#include <gtest/gtest.h>

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        window.show();
        ASSERT_TRUE(window_input::activate(window.form));
    }

    // The one input that has the keyboard focus, or nullptr for none.
    const toolkit::Control* focused() const {
        const toolkit::Control* inputs[] = {
            &window.splsize,  &window.splnum,  &window.cmdopen, &window.cmdsave,  &window.openfile,
            &window.savefile, &window.cmddoit, &window.cmdexit, &window.cmdabout, &window.cmdhelp};
        const toolkit::Control* found = nullptr;
        for (const toolkit::Control* input : inputs)
            if (input->has_focus()) {
                EXPECT_EQ(found, nullptr) << "both " << found->name() << " and " << input->name();
                found = input;
            }
        return found;
    }

    frmmain window;
};
