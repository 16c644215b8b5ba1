/*
 * Decodes images stored in the program's resources and blends them onto a device context.
 * FromResource does the decoding, keying and alpha multiplication once, giving rows from the top
 * down of 32-bit premultiplied pixels, and Part, Resized and Draw all rely on that form. COM must
 * be initialised on the thread before the first decode or real resize, since both go through one
 * shared imaging factory. Failed decoding or scaling throws, while Draw returns quietly when it
 * has no pixels or gets no bitmap.
 */
#include "win32/pictures.hpp"

#include <cstring>
#include <stdexcept>
#include <wincodec.h>

namespace win32 {

namespace {

// An owned COM pointer, released on every way out.
template <typename T> class Com {
  public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p_ != nullptr)
            p_->Release();
    }
    // Hands out the slot for a creating call to fill. It does not release a pointer already held,
    // so each object is filled only once.
    T** operator&() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

  private:
    T* p_ = nullptr;
};

void Check(HRESULT result, const char* what) {
    if (FAILED(result))
        throw std::runtime_error(what);
}

// Made on first use and kept for the life of the process. If creation throws, the static stays
// unset and the next call tries again.
IWICImagingFactory* Factory() {
    static IWICImagingFactory* factory = [] {
        IWICImagingFactory* made = nullptr;
        Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                               IID_PPV_ARGS(&made)),
              "no image decoder");
        return made;
    }();
    return factory;
}

// Adding 127 before dividing by 255 rounds to the nearest value. For 0x80FF4000, alpha is 128, so
// red 255 becomes 128 and green 64 becomes 32: 0x80802000.
std::uint32_t Premultiplied(std::uint32_t bgra) {
    const std::uint32_t a = bgra >> 24;
    auto channel = [&](int shift) { return (((bgra >> shift) & 0xFF) * a + 127) / 255 << shift; };
    return (a << 24) | channel(16) | channel(8) | channel(0);
}

} // namespace

Picture Picture::FromResource(const wchar_t* name, bool keyed) {
    const HRSRC found = FindResourceW(nullptr, name, MAKEINTRESOURCEW(10)); // RT_RCDATA
    if (found == nullptr)
        throw std::runtime_error("picture missing from the program file");
    auto* bytes = static_cast<BYTE*>(LockResource(LoadResource(nullptr, found)));
    Com<IWICStream> stream;
    Check(Factory()->CreateStream(&stream), "stream");
    Check(stream->InitializeFromMemory(bytes, SizeofResource(nullptr, found)), "stream");
    Com<IWICBitmapDecoder> decoder;
    Check(Factory()->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnLoad,
                                             &decoder),
          "decoder");
    Com<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, &frame), "frame");
    Com<IWICFormatConverter> converter;
    Check(Factory()->CreateFormatConverter(&converter), "converter");
    // Whatever the stored format, pixels arrive with straight alpha, so the key below is compared
    // with unmultiplied colours.
    Check(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                nullptr, 0, WICBitmapPaletteTypeCustom),
          "converter");
    UINT w = 0, h = 0;
    Check(converter->GetSize(&w, &h), "size");
    Picture picture;
    picture.width_ = static_cast<int>(w);
    picture.height_ = static_cast<int>(h);
    picture.pixels_.resize(std::size_t{w} * h);
    Check(converter->CopyPixels(nullptr, w * 4, w * h * 4,
                                reinterpret_cast<BYTE*>(picture.pixels_.data())),
          "pixels");
    // The bottom-left pixel is the key: index 3 in a picture 3 wide and 2 high. It is copied, so
    // clearing that pixel in the loop does not change the comparison, which covers alpha too.
    const std::uint32_t key =
        picture.pixels_.empty() ? 0 : picture.pixels_[std::size_t{w} * (h - 1)];
    for (std::uint32_t& p : picture.pixels_)
        p = keyed && p == key ? 0 : Premultiplied(p);
    return picture;
}

// The caller keeps left and left + width within the picture's width, as nothing is clamped here.
Picture Picture::Part(int left, int width) const {
    Picture part;
    part.width_ = width;
    part.height_ = height_;
    part.pixels_.reserve(std::size_t(width) * height_);
    for (int y = 0; y < height_; ++y) {
        const auto row = pixels_.begin() + std::ptrdiff_t(y) * width_ + left;
        part.pixels_.insert(part.pixels_.end(), row, row + width);
    }
    return part;
}

Picture Picture::Resized(int width, int height) const {
    if (width == width_ && height == height_)
        return *this;
    // Declared as premultiplied, so transparent pixels add no colour to the edges when neighbours
    // are averaged.
    Com<IWICBitmap> source;
    Check(Factory()->CreateBitmapFromMemory(
              width_, height_, GUID_WICPixelFormat32bppPBGRA, width_ * 4, width_ * height_ * 4,
              reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(pixels_.data())), &source),
          "bitmap");
    Com<IWICBitmapScaler> scaler;
    Check(Factory()->CreateBitmapScaler(&scaler), "scaler");
    Check(scaler->Initialize(source.get(), width, height, WICBitmapInterpolationModeFant),
          "scaler");
    Picture resized;
    resized.width_ = width;
    resized.height_ = height;
    resized.pixels_.resize(std::size_t(width) * height);
    Check(scaler->CopyPixels(nullptr, width * 4, width * height * 4,
                             reinterpret_cast<BYTE*>(resized.pixels_.data())),
          "pixels");
    return resized;
}

void Picture::Draw(HDC dc, int x, int y, BYTE opacity) const {
    if (pixels_.empty())
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    // A negative height makes the bitmap top-down, matching the row order of pixels_.
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr)
        return;
    // Rows of 32-bit pixels carry no padding, so one copy fills the bitmap.
    std::memcpy(bits, pixels_.data(), pixels_.size() * 4);
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
    AlphaBlend(dc, x, y, width_, height_, memory, 0, 0, width_, height_, blend);
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // first.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

} // namespace win32
