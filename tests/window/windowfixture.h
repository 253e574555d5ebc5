// A shown main window for each test, with its controls found by object name.
#pragma once

#include "qtprinting.h"
#include "window/mainwindow.h"
#include "window/toolkitprogress.h"
#include "window/toolkittextbox.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<frmmain>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename Control> Control* find(const char* name) const {
        auto* control = window->findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    toolkit::TextBox* box(const char* name) const { return find<toolkit::TextBox>(name); }
    QLabel* label(const char* name) const { return find<QLabel>(name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }

    std::unique_ptr<frmmain> window;
};
