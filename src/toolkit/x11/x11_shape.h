#pragma once
// The main window's shape on the X server. Qt's own mask is not used: it
// sends its rectangles unsorted (the server then sorts them) and clips every
// flush of the window to them. Every call is a no-op when the program does
// not run on X11. UI thread only.
#include <cstdint>

class QRegion;

namespace pagora::x11 {

// Gives the window an empty bounding and input shape: nothing of it is shown
// and every click goes to the window below.
void setEmptyShape(uint32_t window);
// The window's bounding shape: a region, or none (the whole rectangle).
void setBoundingShape(uint32_t window, const QRegion& region);
void resetBoundingShape(uint32_t window);
// The window's input shape: clicks outside `region` go to the window below,
// whatever the bounding shape shows.
void setInputShape(uint32_t window, const QRegion& region);
// The input shape back to none: clicks follow the bounding shape again.
void resetInputShape(uint32_t window);

// Changing a window's shape from one detailed region straight to another
// makes the server repaint what it uncovers clipped by what it still covers,
// at a cost of the product of the two regions' sizes (half a second for two
// pages of letters). Going through an empty shape costs their sum. So a new
// shape is set between these two calls: the first empties the top-level
// window (the window itself, or the frame a window manager keeps shaped like
// it), the second gives the frame the window's new shape at once.
struct ShapeChange {
    uint32_t window;
    uint32_t top;  // 0: nothing was emptied
    int16_t xInFrame;
    int16_t yInFrame;
};
ShapeChange beginShapeChange(uint32_t window);
void endShapeChange(const ShapeChange& change);

// Holds back every other client's requests while it lives: what this
// program changes meanwhile (a shape, then the pixels under it) reaches the
// screen, a compositor and the window manager as one step, with no moment
// in between to be seen. Hold it briefly and wait on no other client.
class ServerHold {
  public:
    ServerHold();
    ~ServerHold();
    ServerHold(const ServerHold&) = delete;
    ServerHold& operator=(const ServerHold&) = delete;
};

}  // namespace pagora::x11
