// The progress bar of the window toolkit: a value in single precision, 0 to 100.
#pragma once

#include <QProgressBar>

namespace toolkit {

class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* window) : QProgressBar(window) {
        setRange(0, 100);
        setTextVisible(false);
    }

    // The value as it was last given; the bar shows it rounded to a whole percent.
    float Value() const { return value_; }
    void setValue(float value) {
        value_ = value;
        // QProgressBar paints itself at once on every visible change; a split run sets a
        // value per piece, so the bar is painted at the next event pump instead, as a label is.
        setUpdatesEnabled(false);
        QProgressBar::setValue(qRound(value));
        setUpdatesEnabled(true);
    }

private:
    float value_ = 0;
};

} // namespace toolkit
