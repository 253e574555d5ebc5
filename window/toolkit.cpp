// The toolkit's twips, fonts, static controls, event pump and end of the program.
#include "window/toolkit.h"
#include "window/toolkitscript.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace toolkit {

int topixels(int twips) {
    return int(std::lround(twips / 15.0));
}

void place(QWidget* control, Twips where) {
    control->setGeometry(topixels(where.left), topixels(where.top), topixels(where.width),
                         topixels(where.height));
}

QFont tahoma(double points, bool bold) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void registertahoma() {
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return;
    for (const char* face :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFile::exists(QString::fromLatin1(face)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(face));
}

QPushButton* makebutton(QWidget* window, const char* name, const QString& caption, Twips where) {
    auto* button = new QPushButton(caption, window);
    button->setObjectName(name);
    // As on Windows, Enter presses the button that has the focus.
    button->setAutoDefault(true);
    place(button, where);
    return button;
}

QLabel* makelabel(QWidget* window, const char* name, const QString& caption, Twips where) {
    auto* label = new QLabel(caption, window);
    label->setObjectName(name);
    place(label, where);
    return label;
}

QGroupBox* makeframe(QWidget* window, const char* name, const QString& caption, Twips where) {
    auto* frame = new QGroupBox(caption, window);
    frame->setObjectName(name);
    place(frame, where);
    return frame;
}

QFrame* makeshape(QWidget* window, const char* name, Twips where) {
    auto* shape = new QFrame(window);
    shape->setObjectName(name);
    shape->setFrameShape(QFrame::Box);
    shape->setFrameShadow(QFrame::Plain);
    shape->setLineWidth(1);
    place(shape, where);
    return shape;
}

void set_reader_name(QWidget* control, const QString& name) {
    control->setAccessibleName(name);
}

void show_window_active(QWidget* window) {
    window->show();
    window->activateWindow();
}

void doevents() {
    if (ScriptedAnswers* script = ScriptedAnswers::active(); script && script->whenpumped)
        script->whenpumped();
    QCoreApplication::processEvents();
}

namespace {

void (*ending_action)() = nullptr;

} // namespace

void whenending(void (*action)()) {
    ending_action = action;
}

void endprogram(int status) {
    if (ending_action)
        ending_action();
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace toolkit
