// The window and its controls as Qt widgets, the timer, and the event pump.
#include "window/qt/icons.h"
#include "window/qt/progressbar.h"
#include "window/qt/qt.h"
#include "window/toolkitbackend.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace toolkit {

using namespace qt;

namespace {

// Qt sets this pointer to null when the widget is deleted, so main_window() gives null both before
// make_window and after destroy_window, and a message box then takes the active window as its
// owner.
QPointer<QWidget> main_window_widget;

// The top-level widget: any request to close it goes to the window's on_close.
class window_widget : public QWidget {
public:
    // CustomizeWindowHint drops the default title bar buttons, so the window gets just the ones
    // listed here: no minimise or maximise.
    explicit window_widget(Window& window)
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                               Qt::MSWindowsFixedSizeDialogHint),
          window_(window) {}

protected:
    // Ignoring the event keeps the widget open whatever on_close does; without a handler a close
    // request has no effect.
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (window_.on_close)
            window_.on_close();
    }

private:
    Window& window_;
};

} // namespace

void qt::put_in_place(QWidget* widget, const char* name, twips_place where, const Font& font) {
    widget->setObjectName(name);
    // A font without a positive size leaves the widget the one it inherits from the window.
    if (font.points > 0)
        widget->setFont(tahoma(font));
    place(widget, where);
    // Each control lies behind the ones made before it, as the window code makes them.
    widget->lower();
}

// Dividing by 15.0 keeps the fraction for the rounding: 22 twips (1.47) give 1 pixel, 23 (1.53)
// give 2.
int qt::to_pixels(int twips) {
    return int(std::lround(twips / 15.0));
}

// The four numbers are rounded separately, so a right edge can land a pixel off its own rounding:
// left 22 and width 22 end at 1 + 1 = 2, though 44 twips round to 3.
void qt::place(QWidget* widget, twips_place where) {
    widget->setGeometry(to_pixels(where.left), to_pixels(where.top), to_pixels(where.width),
                        to_pixels(where.height));
}

QFont qt::tahoma(const Font& font) {
    QFont face(QStringLiteral("Tahoma"));
    face.setPointSizeF(font.points);
    face.setBold(font.bold);
    return face;
}

QWidget* qt::main_window() {
    return main_window_widget;
}

void* backend::make_window(Window& window, int width, int height) {
    auto* widget = new window_widget(window);
    widget->setObjectName("frmmain");
    widget->setWindowTitle(qt_text(window.caption()));
    widget->setWindowIcon(QIcon(":/icons/vodadu-32.png"));
    widget->setFont(tahoma(window.font()));
    widget->setFixedSize(to_pixels(width), to_pixels(height));
    // Needs the fixed size set above. On a free area of 1920 by 1040 at the origin, a 400 by 300
    // window moves to (959 - 199, 519 - 149) = (760, 370).
    if (const QScreen* screen = widget->screen())
        widget->move(screen->availableGeometry().center() - widget->rect().center());
    main_window_widget = widget;
    return widget;
}

// Qt deletes child widgets and timers with their parent, so destroy_control and destroy_timer must
// not run for this window's controls afterwards.
void backend::destroy_window(Window& window) {
    delete widget_of(window);
}

void backend::show_window(Window& window) {
    QWidget* widget = widget_of(window);
    widget->show();
    // Some window managers grant the focus to a window kept out of the task list only when
    // it asks for it.
    widget->activateWindow();
    // The focus widget is the one set_focus_order chose; when it is not a text box the cast gives
    // null and nothing is selected.
    if (auto* first = qobject_cast<QLineEdit*>(widget->focusWidget()))
        first->selectAll();
}

void backend::set_focus_order(Window&, const std::vector<Control*>& order) {
    // Links neighbours in pairs: a, b, c give (a, b) and (b, c). An empty or one-element list
    // links nothing.
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(widget_of(*order[i - 1]), widget_of(*order[i]));
    if (!order.empty())
        widget_of(*order.front())->setFocus();
}

void backend::destroy_control(Control& control) {
    delete widget_of(control);
}

void backend::show_tooltip(Control& control, const std::string& text) {
    widget_of(control)->setToolTip(qt_text(text));
}

void backend::set_reader_name(Control& control, const std::string& name) {
    widget_of(control)->setAccessibleName(qt_text(name));
}

void backend::give_focus(Control& control) {
    QWidget* widget = widget_of(control);
    // A text box selects its whole text when the focus arrives for the Tab reason.
    widget->setFocus(Qt::TabFocusReason);
    // A box that had the focus already gets no focus event that would select its text.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
}

bool backend::has_focus(const Control& control) {
    const QWidget* widget = widget_of(control);
    // Asks for the window's own focus widget, so the answer stays true while another window, such
    // as a message box, is active.
    return widget->window()->focusWidget() == widget;
}

void backend::show_fore_colour(Control& control, Colour colour) {
    qt::set_fore_colour(widget_of(control), colour);
}

void* backend::make_button(Button& button, const std::string& caption, Font font) {
    auto* widget = new QPushButton(qt_text(caption), widget_of(button.window()));
    put_in_place(widget, button.name().c_str(), button.where(), font);
    // As on Windows, Enter presses the button that has the focus.
    widget->setAutoDefault(true);
    // The lambda holds a reference, so the Button must outlive its widget; on_click is looked up
    // at each press and may be set or replaced later.
    QObject::connect(widget, &QPushButton::clicked, [&button] {
        if (button.on_click)
            button.on_click();
    });
    return widget;
}

std::string backend::button_caption(const Button& button) {
    return utf8(static_cast<QPushButton*>(button.native())->text());
}

void* backend::make_label(Label& label, const std::string& caption, Font font,
                          Alignment alignment) {
    auto* widget = new QLabel(qt_text(caption), widget_of(label.window()));
    put_in_place(widget, label.name().c_str(), label.where(), font);
    // Without AlignTop a QLabel centres its text vertically. Alignments other than centre come out
    // left.
    widget->setAlignment((alignment == Alignment::centre ? Qt::AlignHCenter : Qt::AlignLeft) |
                         Qt::AlignTop);
    return widget;
}

std::string backend::label_caption(const Label& label) {
    return utf8(static_cast<QLabel*>(label.native())->text());
}

void backend::set_label_caption(Label& label, const std::string& text) {
    static_cast<QLabel*>(label.native())->setText(qt_text(text));
}

void* backend::make_frame(Frame& frame, const std::string& caption, Font font) {
    auto* widget = new QGroupBox(qt_text(caption), widget_of(frame.window()));
    put_in_place(widget, frame.name().c_str(), frame.where(), font);
    return widget;
}

std::string backend::frame_caption(const Frame& frame) {
    return utf8(static_cast<QGroupBox*>(frame.native())->title());
}

void* backend::make_shape(Shape& shape) {
    auto* widget = new QFrame(widget_of(shape.window()));
    put_in_place(widget, shape.name().c_str(), shape.where(), {});
    widget->setFrameShape(QFrame::Box);
    widget->setFrameShadow(QFrame::Plain);
    widget->setLineWidth(1);
    return widget;
}

void* backend::make_progress_bar(ProgressBar& bar) {
    auto* widget = new qt::progress_bar(widget_of(bar.window()));
    put_in_place(widget, bar.name().c_str(), bar.where(), {});
    return widget;
}

// Reads the value from the bar, which must hold the new one by now; 33.333 is drawn as step 3333
// of 10000.
void backend::show_progress(ProgressBar& bar) {
    static_cast<qt::progress_bar*>(bar.native())->show_value(bar.Value());
}

void* backend::make_timer(Timer& timer) {
    // The timer is made stopped and ticks only after start_timer, and then only while events are
    // run.
    auto* native = new QTimer(widget_of(timer.window()));
    native->setObjectName(qt_text(timer.name()));
    native->setInterval(timer.interval());
    QObject::connect(native, &QTimer::timeout, [&timer] {
        if (timer.on_tick)
            timer.on_tick();
    });
    return native;
}

void backend::destroy_timer(Timer& timer) {
    delete static_cast<QTimer*>(timer.native());
}

void backend::set_timer_interval(Timer& timer) {
    // On a running timer this restarts the wait: setting 100 and then 1500 within one tick puts
    // the next tick 1500 ms later.
    static_cast<QTimer*>(timer.native())->setInterval(timer.interval());
}

void backend::start_timer(Timer& timer) {
    static_cast<QTimer*>(timer.native())->start();
}

void backend::run_pending_events() {
    // Handlers for clicks, ticks and close requests run inside this call, so the caller's state
    // may have changed when it returns.
    QCoreApplication::processEvents();
}

int backend::run_events() {
    // Must come before exec, which returns only when the program quits; the lookups it schedules
    // start once the loop runs.
    look_up_box_icons_when_idle();
    return QApplication::exec();
}

} // namespace toolkit
