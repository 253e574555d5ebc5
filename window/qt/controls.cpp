// The window and its controls as Qt widgets, the timer, and the event pump.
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

QPointer<QWidget> main_window_widget;

// The top-level widget: any request to close it goes to the window's onclose.
class window_widget : public QWidget {
public:
    explicit window_widget(Window& window)
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                               Qt::MSWindowsFixedSizeDialogHint),
          window_(window) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (window_.onclose)
            window_.onclose();
    }

private:
    Window& window_;
};

} // namespace

void qt::inplace(QWidget* widget, const char* name, Twips where, const Font& font) {
    widget->setObjectName(name);
    if (font.points > 0)
        widget->setFont(tahoma(font));
    place(widget, where);
    // Each control lies behind the ones made before it, as the window code makes them.
    widget->lower();
}

int qt::topixels(int twips) {
    return int(std::lround(twips / 15.0));
}

void qt::place(QWidget* widget, Twips where) {
    widget->setGeometry(topixels(where.left), topixels(where.top), topixels(where.width),
                        topixels(where.height));
}

QFont qt::tahoma(const Font& font) {
    QFont face(QStringLiteral("Tahoma"));
    face.setPointSizeF(font.points);
    face.setBold(font.bold);
    return face;
}

QWidget* qt::mainwindow() {
    return main_window_widget;
}

Window::Window(const std::string& caption, int width, int height, Font font)
    : caption_(caption), font_(font) {
    auto* widget = new window_widget(*this);
    widget->setObjectName("frmmain");
    widget->setWindowTitle(qtext(caption));
    widget->setWindowIcon(QIcon(":/icons/vodadu-32.png"));
    widget->setFont(tahoma(font));
    widget->setFixedSize(topixels(width), topixels(height));
    if (const QScreen* screen = widget->screen())
        widget->move(screen->availableGeometry().center() - widget->rect().center());
    native_ = widget;
    main_window_widget = widget;
}

Window::~Window() {
    delete widgetof(*this);
}

void Window::show() {
    QWidget* widget = widgetof(*this);
    widget->show();
    // Some window managers grant the focus to a window kept out of the task list only when
    // it asks for it.
    widget->activateWindow();
    if (auto* first = qobject_cast<QLineEdit*>(widget->focusWidget()))
        first->selectAll();
}

void Window::set_focus_order(const std::vector<Control*>& order) {
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(widgetof(*order[i - 1]), widgetof(*order[i]));
    if (!order.empty())
        widgetof(*order.front())->setFocus();
}

void Window::accept_file_drops(std::function<void(const std::string&)> dropped) {
    onfiledrop = std::move(dropped);
    qt::accept_file_drops(widgetof(*this), [this](const std::string& path) {
        if (onfiledrop)
            onfiledrop(path);
    });
}

Control::Control(Window& window, const char* name, Twips where)
    : window_(window), name_(name), where_(where) {}

Control::~Control() {
    delete widgetof(*this);
}

void Control::settooltip(const std::string& text) {
    tooltip_ = text;
    widgetof(*this)->setToolTip(qtext(text));
}

void Control::set_reader_name(const std::string& name) {
    widgetof(*this)->setAccessibleName(qtext(name));
}

void Control::setfocus() {
    QWidget* widget = widgetof(*this);
    widget->setFocus(Qt::TabFocusReason);
    // A box that had the focus already gets no focus event that would select its text.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
}

bool Control::hasfocus() const {
    const QWidget* widget = widgetof(*this);
    return widget->window()->focusWidget() == widget;
}

Button::Button(Window& window, const char* name, const std::string& caption, Twips where, Font font,
               const std::string& tooltip)
    : Control(window, name, where) {
    auto* button = new QPushButton(qtext(caption), widgetof(window));
    inplace(button, name, where, font);
    // As on Windows, Enter presses the button that has the focus.
    button->setAutoDefault(true);
    QObject::connect(button, &QPushButton::clicked, [this] {
        if (onclick)
            onclick();
    });
    native_ = button;
    settooltip(tooltip);
}

std::string Button::caption() const {
    return utf8(static_cast<QPushButton*>(native_)->text());
}

Label::Label(Window& window, const char* name, const std::string& caption, Twips where, Font font,
             Alignment alignment, const std::string& tooltip)
    : Control(window, name, where) {
    auto* label = new QLabel(qtext(caption), widgetof(window));
    inplace(label, name, where, font);
    label->setAlignment((alignment == Alignment::centre ? Qt::AlignHCenter : Qt::AlignLeft) |
                        Qt::AlignTop);
    native_ = label;
    settooltip(tooltip);
}

std::string Label::caption() const {
    return utf8(static_cast<QLabel*>(native_)->text());
}

void Label::setcaption(const std::string& text) {
    static_cast<QLabel*>(native_)->setText(qtext(text));
}

void Label::setforecolour(Colour colour) {
    forecolour_ = colour;
    qt::setforecolour(widgetof(*this), colour);
}

Frame::Frame(Window& window, const char* name, const std::string& caption, Twips where, Font font)
    : Control(window, name, where) {
    native_ = new QGroupBox(qtext(caption), widgetof(window));
    inplace(widgetof(*this), name, where, font);
}

std::string Frame::caption() const {
    return utf8(static_cast<QGroupBox*>(native_)->title());
}

Shape::Shape(Window& window, const char* name, Twips where) : Control(window, name, where) {
    auto* shape = new QFrame(widgetof(window));
    inplace(shape, name, where, {});
    shape->setFrameShape(QFrame::Box);
    shape->setFrameShadow(QFrame::Plain);
    shape->setLineWidth(1);
    native_ = shape;
}

ProgressBar::ProgressBar(Window& window, const char* name, Twips where, const std::string& tooltip)
    : Control(window, name, where) {
    native_ = new qt::progress_bar(widgetof(window));
    inplace(widgetof(*this), name, where, {});
    settooltip(tooltip);
}

void ProgressBar::setValue(float value) {
    value_ = value;
    static_cast<qt::progress_bar*>(native_)->show_value(value);
}

Timer::Timer(Window& window, const char* name, int interval)
    : window_(window), name_(name), interval_(interval) {
    auto* timer = new QTimer(widgetof(window));
    timer->setObjectName(name);
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, [this] {
        if (ontick)
            ontick();
    });
    native_ = timer;
}

Timer::~Timer() {
    delete static_cast<QTimer*>(native_);
}

void Timer::setinterval(int milliseconds) {
    interval_ = milliseconds;
    static_cast<QTimer*>(native_)->setInterval(milliseconds);
}

void Timer::start() {
    running_ = true;
    static_cast<QTimer*>(native_)->start();
}

void run_pending_events() {
    QCoreApplication::processEvents();
}

int runevents() {
    return QApplication::exec();
}

} // namespace toolkit
