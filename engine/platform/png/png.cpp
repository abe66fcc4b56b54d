// PNG reading and writing behind plat_png.h, on libpng's classic interface. The functions that call
// libpng hold only plain data, because libpng reports errors by a long jump out of them.
#include "engine/platform/plat_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Reads and writes PNG files through libpng. The public functions check their arguments, open the
// file and pass it to ReadOpen or WriteOpen, which do all libpng work under a setjmp. A libpng
// error goes to OnPngError, which copies the message into the caller's buffer (reached through the
// ErrorText given to libpng as its error pointer) and jumps back; the handler there frees the row
// table and, when reading, the image pixels. Reading has libpng turn every non-palette picture
// into 8-bit RGBA, then packs it to RGB in place.
constexpr png_uint_32 kMaxSide = 32767;

// The caller's error buffer and its size, handed to libpng as its error pointer so that OnPngError
// can reach them.
struct ErrorText {
  char* text;
  size_t size;
};

// Writes only into a non-null buffer of non-zero size; snprintf cuts the text to fit and always
// ends it with a terminator.
void SetError(char* error, size_t size, const char* text) {
  if (error && size > 0) std::snprintf(error, size, "%s", text);
}

// Never returns: png_longjmp goes back to the setjmp in ReadOpen or WriteOpen, whose handler does
// the clean-up.
void OnPngError(png_structp png, png_const_charp message) {
  auto* out = static_cast<ErrorText*>(png_get_error_ptr(png));
  if (out) SetError(out->text, out->size, message);
  png_longjmp(png, 1);
}

// Warnings are dropped, so only errors reach the caller's text.
void OnPngWarning(png_structp, png_const_charp) {}

// Copies the "note" text chunk, if any, into the image.
void TakeNote(png_structp png, png_infop info, PLAT_PngImage* image) {
  png_textp texts = nullptr;
  int count = 0;
  // Called after png_read_end, so text chunks that follow the image data are included too.
  png_get_text(png, info, &texts, &count);
  for (int i = 0; i < count; ++i) {
    // The loop does not stop at a match, so with several "note" chunks the last one wins; snprintf
    // cuts it to 255 characters.
    if (std::strcmp(texts[i].key, "note") == 0) {
      std::snprintf(image->note, sizeof image->note, "%s", texts[i].text);
    }
  }
}

// Reads the open file `file` into `image` (already zeroed); 0 or -1 with `error` set.
int ReadOpen(FILE* file, PLAT_PngImage* image, ErrorText* error) {
  png_byte signature[8];
  // The signature is checked before any libpng struct exists; png_set_sig_bytes later tells libpng
  // these 8 bytes are already read.
  if (std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    SetError(error->text, error->size, "not a PNG file");
    return -1;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  png_bytep* volatile rows = nullptr;  // volatile: kept across the long jump
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    SetError(error->text, error->size, "out of memory");
    return -1;
  }
  // Reached again through any png_error below. rows is null until allocated, and the image was
  // zeroed by PLAT_PngRead, so the frees hold at every point of failure.
  if (setjmp(png_jmpbuf(png))) {
    std::free(rows);
    PLAT_PngFree(image);
    png_destroy_read_struct(&png, &info, nullptr);
    return -1;
  }
  png_init_io(png, file);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  // Checked before any allocation, so the int32_t casts and the row sizes below cannot overflow.
  if (width > kMaxSide || height > kMaxSide) png_error(png, "picture larger than 32767 pixels");
  int colourType = png_get_color_type(png, info);
  // 16-bit channels become 8-bit, and packing spreads 1-, 2- and 4-bit samples to one byte each,
  // so a palette row is exactly width bytes.
  png_set_strip_16(png);
  png_set_packing(png);
  PLAT_PngKind kind = colourType == PNG_COLOR_TYPE_PALETTE ? PLAT_PNG_PALETTE : PLAT_PNG_RGB;
  bool alpha = false;
  if (kind == PLAT_PNG_PALETTE) {
    png_colorp palette = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &palette, &count);
    // Copies at most 256 entries into the fixed table.
    for (int i = 0; i < count && i < 256; ++i) {
      image->palette[i * 3] = palette[i].red;
      image->palette[i * 3 + 1] = palette[i].green;
      image->palette[i * 3 + 2] = palette[i].blue;
    }
    image->paletteCount = count;
  } else {
    // Grey of 1, 2 or 4 bits is widened to 8 bits, then repeated into red, green and blue.
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
      png_set_expand_gray_1_2_4_to_8(png);
      png_set_gray_to_rgb(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // With no alpha from the file, an opaque 0xFF filler is added after each pixel, so every RGB
    // row comes out at 4 bytes per pixel; a 10-pixel-wide row is 40 bytes.
    if (!alpha) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_read_update_info(png, info);
  size_t rowBytes = png_get_rowbytes(png, info);
  size_t stored = kind == PLAT_PNG_PALETTE ? width : width * 4;
  // Any layout the transforms did not bring to width or width * 4 bytes per row is refused.
  if (rowBytes != stored) png_error(png, "unsupported pixel layout");
  // Read RGBA (or palette indices) into a buffer large enough for either, then pack RGB in place.
  if (PLAT_PngAlloc(image, static_cast<int32_t>(width), static_cast<int32_t>(height), kind) != 0) {
    png_error(png, "out of memory");
  }
  // Palette indices go straight into the allocated pixels. RGB needs 4 bytes per pixel while
  // reading, so a larger block replaces the 3-byte one; if malloc fails, image->pixels still holds
  // the old block for the handler to free.
  uint8_t* buffer = kind == PLAT_PNG_PALETTE ? image->pixels : static_cast<uint8_t*>(std::malloc(rowBytes * height));
  if (!buffer) png_error(png, "out of memory");
  if (kind == PLAT_PNG_RGB) {
    std::free(image->pixels);
    image->pixels = buffer;  // packed to RGB below, shrinking within the same block
  }
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!rows) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = buffer + y * rowBytes;
  png_read_image(png, rows);
  png_read_end(png, info);
  TakeNote(png, info, image);
  // Packs in place: pixel i is read from i * 4 and written to i * 3, never ahead of the bytes
  // still to be read. For example, pixel 1 is read from bytes 4..7 and written to bytes 3..5, and
  // byte 3, the alpha of pixel 0, was used already. Alpha below 128 gives black.
  if (kind == PLAT_PNG_RGB) {
    size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* from = buffer + i * 4;
      bool clear = from[3] < 128;
      uint8_t r = clear ? 0 : from[0], g = clear ? 0 : from[1], b = clear ? 0 : from[2];
      buffer[i * 3] = r;
      buffer[i * 3 + 1] = g;
      buffer[i * 3 + 2] = b;
    }
  }
  std::free(rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return 0;
}

// Writes 8-bit RGB or palette rows, not interlaced, with the row table pointing straight into the
// image's packed pixels.
int WriteOpen(FILE* file, const PLAT_PngImage* image, ErrorText* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  png_bytep* volatile rows = nullptr;  // volatile: kept across the long jump
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    SetError(error->text, error->size, "out of memory");
    return -1;
  }
  if (setjmp(png_jmpbuf(png))) {
    std::free(rows);
    png_destroy_write_struct(&png, &info);
    return -1;
  }
  png_init_io(png, file);
  bool palette = image->kind == PLAT_PNG_PALETTE;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height), 8,
               palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  if (palette) {
    // Raised through png_error so that the jump handler releases the structs.
    if (image->paletteCount < 1 || image->paletteCount > 256) png_error(png, "palette must have 1 to 256 entries");
    for (int i = 0; i < image->paletteCount; ++i) {
      colours[i].red = image->palette[i * 3];
      colours[i].green = image->palette[i * 3 + 1];
      colours[i].blue = image->palette[i * 3 + 2];
    }
    png_set_PLTE(png, info, colours, image->paletteCount);
  }
  // A text chunk is set only for a non-empty note; key is a writable array because png_text's key
  // field is a non-const pointer.
  png_text text{};
  char key[] = "note";
  if (image->note[0]) {
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = key;
    text.text = const_cast<char*>(image->note);
    png_set_text(png, info, &text, 1);
  }
  png_write_info(png, info);
  size_t rowBytes = static_cast<size_t>(image->width) * (palette ? 1 : 3);
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * static_cast<size_t>(image->height)));
  if (!rows) png_error(png, "out of memory");
  for (int32_t y = 0; y < image->height; ++y) rows[y] = image->pixels + static_cast<size_t>(y) * rowBytes;
  png_write_image(png, rows);
  png_write_end(png, info);
  std::free(rows);
  png_destroy_write_struct(&png, &info);
  return 0;
}

}  // namespace

int PLAT_PngRead(const char* path, PLAT_PngImage* image, char* error, size_t errorSize) {
  if (!path || !image) {
    SetError(error, errorSize, "no file or picture given");
    return -1;
  }
  // Zeroed first, so a failed read leaves an empty picture with no pixels.
  std::memset(image, 0, sizeof *image);
  FILE* file = std::fopen(path, "rb");
  if (!file) {
    SetError(error, errorSize, "cannot open the file");
    return -1;
  }
  ErrorText errorText{error, errorSize};
  int result = ReadOpen(file, image, &errorText);
  std::fclose(file);
  return result;
}

int PLAT_PngWrite(const char* path, const PLAT_PngImage* image, char* error, size_t errorSize) {
  if (!path || !image || !image->pixels || image->width < 1 || image->height < 1) {
    SetError(error, errorSize, "no file or picture given");
    return -1;
  }
  FILE* file = std::fopen(path, "wb");
  if (!file) {
    SetError(error, errorSize, "cannot create the file");
    return -1;
  }
  ErrorText errorText{error, errorSize};
  int result = WriteOpen(file, image, &errorText);
  // A failing fclose turns a success into failure, since buffered bytes may not have reached the
  // file; an earlier error's text is kept.
  if (std::fclose(file) != 0 && result == 0) {
    SetError(error, errorSize, "cannot write the file");
    result = -1;
  }
  return result;
}

// 3 bytes per pixel for RGB, 1 for palette; a 100 x 50 RGB picture gets 15000 zeroed bytes. Pixels
// already present are not freed, and the fields change only on success.
int PLAT_PngAlloc(PLAT_PngImage* image, int32_t width, int32_t height, PLAT_PngKind kind) {
  if (!image || width < 1 || height < 1) return -1;
  size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * (kind == PLAT_PNG_PALETTE ? 1 : 3);
  image->pixels = static_cast<uint8_t*>(std::calloc(bytes, 1));
  if (!image->pixels) return -1;
  image->width = width;
  image->height = height;
  image->kind = kind;
  return 0;
}

// Nulling pixels makes a second call harmless; kind, note and palette bytes keep their values.
void PLAT_PngFree(PLAT_PngImage* image) {
  if (!image) return;
  std::free(image->pixels);
  image->pixels = nullptr;
  image->width = image->height = 0;
  image->paletteCount = 0;
}
