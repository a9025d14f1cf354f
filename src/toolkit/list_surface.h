#pragma once
// The side panel's controls: its box, a drawing surface with objects floating
// above it, and its scroll bar.
#include <cstdint>
#include <vector>

#include "toolkit/color.h"
#include "toolkit/text.h"

namespace pagora {

// A picture given pixel by pixel: `pixels` holds width × height colours
// (0x00BBGGRR), row by row from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Color> pixels;
};

// The animation box: a surface in its background colour on which texts are
// written, and objects (pictures) above the drawing that clearing leaves in
// place. Coordinates are pixels from the box's top-left corner. Its mouse
// events reach ReaderEvents::onPanelMouseMove, onPanelDoubleClick and
// onPanelRightPress. UI thread only.
class ListSurface {
  public:
    virtual ~ListSurface() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Fills the whole surface with the box's background colour; objects stay.
    virtual void clear() = 0;
    // Writes `text` with its top-left corner at (x, y) in the box's font and
    // text colour over a transparent background; each CR LF starts a new line
    // at x. With a font angle of 2700 the text is turned 270° (reading
    // downwards), turning about (x, y).
    virtual void drawText(int x, int y, const Text& text) = 0;
    // Width in pixels that `text` takes in the box's font; 0 for an empty text.
    virtual int textWidth(const Text& text) const = 0;
    virtual void setTextColor(Color color) = 0;
    virtual Color textColor() const = 0;
    // The angle of the box's font in tenths of a degree, counter-clockwise.
    virtual void setFontAngle(int tenths) = 0;
    virtual int fontAngle() const = 0;

    // Creates an object showing `picture` at (x, y), `transparencyPercent`
    // (0 opaque .. 100 invisible) see-through; its id, above 0.
    virtual int createObject(const Picture& picture, int transparencyPercent, int x, int y,
                             bool visible) = 0;
    // Unknown ids are ignored.
    virtual void moveObject(int id, int x, int y) = 0;
    virtual void setObjectVisible(int id, bool visible) = 0;
};

// A vertical scroll bar from minimum to maximum; its arrows move it by 1 and
// paging by 10. A change of its position, by the user or by a smaller
// maximum, reaches ReaderEvents::onPanelScroll. UI thread only.
class ScrollBar {
  public:
    virtual ~ScrollBar() = default;
    virtual int minimum() const = 0;
    virtual int maximum() const = 0;
    // A maximum not above the minimum is refused (false, nothing changes);
    // the position is kept within the new range.
    virtual bool setMaximum(int maximum) = 0;
    virtual int position() const = 0;
    // Kept within minimum .. maximum.
    virtual void setPosition(int position) = 0;
    // Shows the bar's new state at once.
    virtual void redraw() = 0;
};

}  // namespace pagora
