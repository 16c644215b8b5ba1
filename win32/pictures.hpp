#pragma once
#include <cstdint>
#include <vector>
#include <windows.h>

namespace win32 {

// A picture decoded by the system's image decoder, as premultiplied 32-bit pixels.
class Picture {
  public:
    Picture() = default;
    // The resource of type RCDATA with that name (a PNG or a bitmap file). With keyed, the
    // colour of the bottom-left pixel becomes transparent, as it is for a button's glyph.
    static Picture FromResource(const wchar_t* name, bool keyed);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The part from column left, width columns wide.
    Picture Part(int left, int width) const;
    // The same picture at another size, smoothly resampled.
    Picture Resized(int width, int height) const;
    // Drawn with its transparency at (x, y) of the device context, at its own size.
    void Draw(HDC dc, int x, int y, BYTE opacity = 255) const;

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_; // BGRA, premultiplied, top row first
};

} // namespace win32
