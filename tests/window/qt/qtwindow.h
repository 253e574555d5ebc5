// The shown main window for the Qt backend's own tests, with its widgets found by name.
#pragma once

#include "../windowfixture.h"
#include "qtprinting.h"

#include "window/qt/qt.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

class QtWindowTest : public WindowTest {
protected:
    QWidget* form() const { return toolkit::qt::widget_of(window.form); }

    template <typename Widget = QWidget> Widget* find(const char* name) const {
        auto* widget = form()->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};
