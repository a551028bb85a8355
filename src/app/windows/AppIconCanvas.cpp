#include "app/windows/AppIconCanvas.h"

void AppIconCanvas::Event_Open() {
    Width = 64;
    Height = 64;
}

void AppIconCanvas::Event_Paint(platform::Graphics& g, const std::vector<platform::Rect>&) {
    if (Paint) {
        Paint(g);
    }
}

platform::ClassRecord AppIconCanvas::ClassRecord() {
    platform::ClassRecord record;
    record.name = "AppIconCanvas";
    record.base = "Canvas";
    record.methods = {
        {"Event_Paint", "(g As Graphics, areas() As Rect)"},
        {"Event_Open", "()"},
    };
    return record;
}
