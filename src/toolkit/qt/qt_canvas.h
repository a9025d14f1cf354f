#pragma once
#include <QFont>
#include <QImage>
#include <functional>
#include <optional>

#include "toolkit/canvas.h"

namespace pagora::qt {

// The page as an image in memory: every drawing call paints into it,
// then reports the changed rectangle so the window can show it and recompute
// its shape. Text is drawn without anti-aliasing (see toQFont). UI thread only.
class QtCanvas : public Canvas {
  public:
    QtCanvas(int width, int height);

    int width() const override { return image_.width(); }
    int height() const override { return image_.height(); }
    void clear() override;
    void drawText(int x, int y, const Text& text) override;
    void setFont(const FontSpec& font) override { font_ = font; }
    FontSpec font() const override { return font_; }
    void setTextColor(Color color) override { textColor_ = color; }
    Color textColor() const override { return textColor_; }
    void setBackgroundColor(Color color) override { background_ = color; }
    Color backgroundColor() const override { return background_; }
    std::string pixels() const override;
    bool setPixels(std::string_view bytes) override;

    // Follows the window's size: the kept part stays, new parts get the
    // background colour.
    void resize(int width, int height);
    const QImage& image() const { return image_; }
    // Counts the changes to the image: equal counts, equal pixels.
    uint64_t changes() const { return changes_; }
    // Called after each change with the rectangle that changed.
    void setOnChanged(std::function<void(const QRect&)> onChanged) {
        onChanged_ = std::move(onChanged);
    }

  private:
    void changed(const QRect& rect);
    // The Qt font of `font_` and its metrics, made again only when it changes.
    struct QtFont {
        FontSpec spec;
        QFont font;
        int ascent = 0, height = 0, lineHeight = 0;
    };
    const QtFont& qtFont();

    QImage image_;
    FontSpec font_;  // the form's 宋体, 9 points
    Color textColor_ = 0;
    Color background_ = 0xFFFFFF;
    std::function<void(const QRect&)> onChanged_;
    uint64_t changes_ = 0;
    std::optional<QtFont> qtFont_;
};

// A colour of the reader (0x00BBGGRR) as Qt's.
QColor toQColor(Color color);

}  // namespace pagora::qt
