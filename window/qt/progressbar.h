// The progress bar's widget: a value in single precision, 0 to 100, drawn exact to the pixel.
#pragma once

#include <QProgressBar>

namespace toolkit::qt {

class progress_bar : public QProgressBar {
public:
    explicit progress_bar(QWidget* window) : QProgressBar(window) {
        // Hundredths of a percent, so that the drawn bar is exact to the pixel at any
        // piece count up to 200.
        setRange(0, 100 * steps_per_percent);
        setTextVisible(false);
    }

    void show_value(float value) {
        // QProgressBar paints itself at once on a change it deems visible; a split run sets a
        // value per piece, so the bar waits for the next event pump instead, as a label does.
        setUpdatesEnabled(false);
        setValue(qRound(value * steps_per_percent));
        setUpdatesEnabled(true);
        // QProgressBar repaints only when it deems the change visible since its last paint,
        // and any partial paint counts as one: the repaint of the label beside it covers one
        // column of the bar, after which the bar stayed drawn at an old value while the
        // value grew by small steps. The whole bar is redrawn at every new value instead.
        update();
    }

private:
    static constexpr int steps_per_percent = 100;
};

} // namespace toolkit::qt
