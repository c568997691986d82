// Picture decoding and PNG writing through the image library.

#include "platform/Picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// PNG files made byte by byte, so a test can hold any colour type, bit depth or damage.
std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    // Read as unsigned char so that a byte of 0x80 or more is not sign-extended, which would
    // disturb the upper 24 bits of the sum.
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // Subtracting the lowest bit from 0 gives a mask of all ones or all zeros, so the
        // polynomial is mixed in only when the bit shifted out is 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

std::string BigEndian32(std::uint32_t value)
{
    // Highest byte first, as PNG stores its numbers: 0x01020304 becomes the bytes 01 02 03 04.
    return { char(value >> 24), char(value >> 16), char(value >> 8), char(value) };
}

std::string Chunk(const std::string& type, const std::string& data)
{
    // The length counts the data alone, while the check sum covers type and data. An empty chunk
    // such as IEND is therefore 12 bytes long.
    return BigEndian32(std::uint32_t(data.size())) + type + data + BigEndian32(Crc32(type + data));
}

std::string Header(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType)
{
    // The three zero bytes are the compression, filter and interlace methods. Nothing is checked
    // here, so a test can also ask for a width of 0 or a bit depth of 7.
    return Chunk(
        "IHDR", BigEndian32(width) + BigEndian32(height) + char(bitDepth) + char(colourType) + '\0' + '\0' + '\0');
}

// zlib data in one stored (uncompressed) deflate block.
std::string Stored(const std::string& raw)
{
    // Adler-32, the check sum closing zlib data: a starts at 1 and sums the bytes, b sums the
    // values a runs through. For no data the result is 1.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    // A stored block has a 16-bit length, so raw must not exceed 65535 bytes. The length is
    // written low byte first, followed by its complement: 4 bytes give 04 00 FB FF. The check sum
    // at the end goes high byte first.
    const auto length = std::uint16_t(raw.size());
    const auto inverse = std::uint16_t(~length);
    return std::string("\x78\x01\x01", 3) + char(length & 0xFF) + char(length >> 8) + char(inverse & 0xFF)
        + char(inverse >> 8) + raw + BigEndian32((b << 16) | a);
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// A whole file: the header, any chunks given, the rows (each led by its filter byte 0) and the end.
std::string PngFile(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
    const std::vector<std::string>& rows, const std::string& chunks = "")
{
    std::string raw;
    for (const std::string& row : rows)
        raw += '\0' + row;
    return kSignature + Header(width, height, bitDepth, colourType) + chunks + Chunk("IDAT", Stored(raw))
        + Chunk("IEND", "");
}

class PngPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so pattern needs a writable buffer and names the
        // real folder only after the call.
        std::string pattern = (fs::temp_directory_path() / "velmora-picture-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path Path(const std::string& name) const { return m_dir / name; }
    void Write(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream is closed at the end of the statement, so the whole file is on disk
        // before a test loads it. Binary mode keeps the bytes unchanged.
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    fs::path m_dir;
};

TEST_F(PngPicture, PngRoundTripKeepsEveryChannelIncludingAlpha)
{
    Surface original(7, 5);
    for (int y = 0; y < 5; ++y) {
        // Each channel has its own slope and stays within a byte (alpha reaches 216, red 180,
        // green 200, blue 10), so swapped channels or axes would show up as wrong pixels.
        for (int x = 0; x < 7; ++x)
            original.Set(x, y, (Pixel(x * 36) << 24) | (Pixel(x * 30) << 16) | (Pixel(y * 50) << 8) | Pixel(x + y));
    }
    original.Set(0, 0, Rgb(255, 255, 255));
    original.Set(6, 4, 0x80102030u); // half transparent

    ASSERT_TRUE(SavePng(original, Path("round.png")));
    auto loaded = Picture::Load(Path("round.png"));
    ASSERT_TRUE(loaded) << loaded.ErrorMessage();
    ASSERT_EQ(loaded->Width(), 7);
    ASSERT_EQ(loaded->Height(), 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(loaded->Pixels().At(x, y), original.At(x, y)) << "pixel " << x << ", " << y;
    }
}

TEST_F(PngPicture, BadFilesGiveAMessageNamingTheFile)
{
    Surface tiny(4, 4, Rgb(1, 2, 3));
    ASSERT_TRUE(SavePng(tiny, Path("good.png")));
    std::ifstream good(Path("good.png"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string goodBytes((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
    // More than 40 bytes means the half kept below has at least 20, so the truncated file still
    // begins with the full 8-byte signature and fails later than the garbage does.
    ASSERT_GT(goodBytes.size(), 40u);

    Write("garbage.png", "this is not a picture at all");
    Write("truncated.png", goodBytes.substr(0, goodBytes.size() / 2));
    Write("empty.png", "");
    // A folder exists under its name but cannot be read as a picture, unlike the missing file.
    fs::create_directory(Path("folder.png"));

    for (const char* name : { "missing.png", "garbage.png", "truncated.png", "empty.png", "folder.png" }) {
        auto result = Picture::Load(Path(name));
        EXPECT_FALSE(result) << name;
        EXPECT_NE(result.ErrorMessage().find(Path(name).string()), std::string::npos)
            << name << ": " << result.ErrorMessage();
        EXPECT_EQ(result.ErrorMessage().find('\n'), std::string::npos) << result.ErrorMessage();
    }
}

TEST_F(PngPicture, SaveReplacesAnExistingFileAndLeavesNothingBehindOnFailure)
{
    ASSERT_TRUE(SavePng(Surface(3, 3, Rgb(255, 0, 0)), Path("shot.png")));
    // The second picture has another size and colour, so the checks below can tell a replaced file
    // from one left as it was.
    ASSERT_TRUE(SavePng(Surface(2, 2, Rgb(0, 0, 255)), Path("shot.png")));
    auto loaded = Picture::Load(Path("shot.png"));
    ASSERT_TRUE(loaded) << loaded.ErrorMessage();
    EXPECT_EQ(loaded->Width(), 2);
    EXPECT_EQ(loaded->Pixels().At(1, 1), Rgb(0, 0, 255));

    EXPECT_FALSE(SavePng(Surface(2, 2), Path("no-such-folder") / "shot.png"));
    EXPECT_FALSE(SavePng(Surface(), Path("empty.png")));
    EXPECT_FALSE(fs::exists(Path("empty.png")));
    // Listing the whole folder also catches a partial or temporary file under a name the test does
    // not know.
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename(), "shot.png") << "left behind: " << entry.path();
}

struct FormatCase {
    const char* name;
    std::string file;
    std::vector<Pixel> pixels; // left to right, one row
};

// For 16-bit channels the nearest value is the number divided by 257 and rounded: 0xFE01 is 65025,
// which gives 253 or 0xFD, and 0x00FF gives 1. Merely taking the upper byte would give 0xFE and 0.
TEST_F(PngPicture, EveryColourTypeBecomesStraightArgb)
{
    // The strings carry explicit lengths because many contain zero bytes. In the grey and alpha
    // case, C8 64 is grey 0xC8 with alpha 0x64, so 0x64C8C8C8. The palette case has transparency
    // for two of its three colours, and the third counts as opaque. The 1-bit row 0xA0 starts with
    // the bits 1, 0, 1, read from the highest, and so picks entries 1, 0 and 1.
    const FormatCase cases[] = {
        { "grey 8-bit", PngFile(3, 1, 8, 0, { std::string("\x00\x80\xff", 3) }),
            { 0xFF000000u, 0xFF808080u, 0xFFFFFFFFu } },
        { "grey and alpha 8-bit", PngFile(2, 1, 8, 4, { std::string("\xc8\x64\x10\x00", 4) }),
            { 0x64C8C8C8u, 0x00101010u } },
        { "palette with transparency",
            PngFile(3, 1, 8, 3, { std::string("\x00\x01\x02", 3) },
                Chunk("PLTE", std::string("\xff\x00\x00\x00\x00\xff\x10\x20\x30", 9))
                    + Chunk("tRNS", std::string("\x40\x00", 2))),
            { 0x40FF0000u, 0x000000FFu, 0xFF102030u } },
        { "palette 1-bit",
            PngFile(3, 1, 1, 3, { std::string("\xa0", 1) }, Chunk("PLTE", std::string("\x01\x02\x03\xfa\xfb\xfc", 6))),
            { 0xFFFAFBFCu, 0xFF010203u, 0xFFFAFBFCu } },
        { "truecolour 8-bit", PngFile(1, 1, 8, 2, { std::string("\x0a\x14\x1e", 3) }), { 0xFF0A141Eu } },
        // 16-bit channels are sRGB like 8-bit ones, each rounded to its nearest 8-bit value (0x8000
        // is 0x80, not linear light), and the colour under alpha 0 is kept.
        { "truecolour 16-bit",
            PngFile(2, 1, 16, 2, { std::string("\xff\xff\x80\x00\x00\x00\x00\xff\x7f\x80\xfe\x01", 12) }),
            { 0xFFFF8000u, 0xFF017FFDu } },
        { "truecolour and alpha 16-bit",
            PngFile(
                2, 1, 16, 6, { std::string("\xff\xff\x80\x00\x00\x00\x80\x00\xff\xff\x80\x00\x12\x34\x00\x00", 16) }),
            { 0x80FF8000u, 0x00FF8012u } },
    };
    for (const FormatCase& c : cases) {
        Write("format.png", c.file);
        auto loaded = Picture::Load(Path("format.png"));
        ASSERT_TRUE(loaded) << c.name << ": " << loaded.ErrorMessage();
        // The width must match before the loop below may index c.pixels by it.
        ASSERT_EQ(loaded->Width(), int(c.pixels.size())) << c.name;
        ASSERT_EQ(loaded->Height(), 1) << c.name;
        for (int x = 0; x < loaded->Width(); ++x)
            EXPECT_EQ(loaded->Pixels().At(x, 0), c.pixels[std::size_t(x)]) << c.name << ", pixel " << x;
    }
}

struct DamageCase {
    const char* name;
    std::string file;
    const char* said; // a part of the message, or nullptr where libpng's own words are enough
};

TEST_F(PngPicture, DamagedFilesAreRefusedWithAMessage)
{
    const std::string good = PngFile(2, 2, 8, 2, { std::string(6, '\x7f'), std::string(6, '\x10') });
    // Loading the undamaged sample first shows that the refusals below come from the damage and
    // not from the way the files are built.
    Write("good.png", good);
    ASSERT_TRUE(Picture::Load(Path("good.png"))) << "the sample itself must load";
    std::string badCrc = good;
    badCrc[badCrc.find("IDAT") + 10] ^= 0x01; // a data byte, so the chunk's check sum no longer fits
    // Every check sum in this file is right; only the picture data falls short. Two rows of 2 RGB
    // pixels need 14 bytes with their filter bytes, and these give 10.
    std::string shortRow = PngFile(2, 2, 8, 2, { std::string(6, '\x7f'), std::string(2, '\x10') });

    // The cuts follow the layout. 20 bytes hold the signature, the header's length and name, and
    // the width; 33 end exactly after the header chunk. Taking 12 + 8 from the end removes IEND,
    // the data chunk's check sum and the last 4 bytes of its data. The oversized picture would
    // need 40 billion bytes at 4 per pixel, though the file itself is tiny.
    const DamageCase cases[] = {
        { "a data byte changed", badCrc, nullptr },
        { "a row too short", shortRow, nullptr },
        { "no picture data", kSignature + Header(2, 2, 8, 2) + Chunk("IEND", ""), nullptr },
        { "cut inside the header", good.substr(0, 20), nullptr },
        { "cut after the header", good.substr(0, 33), nullptr },
        { "cut inside the picture data", good.substr(0, good.size() - 12 - 8), nullptr },
        { "zero width", PngFile(0, 2, 8, 2, { "", "" }), nullptr },
        { "an impossible bit depth", PngFile(2, 1, 7, 2, { std::string(6, '\0') }), nullptr },
        { "too large to hold",
            kSignature + Header(100000, 100000, 8, 6) + Chunk("IDAT", Stored("")) + Chunk("IEND", ""), "larger than" },
        { "only the signature", kSignature, nullptr },
    };
    for (const DamageCase& c : cases) {
        Write("damaged.png", c.file);
        auto result = Picture::Load(Path("damaged.png"));
        ASSERT_FALSE(result) << c.name << " was taken for a picture";
        const std::string& message = result.ErrorMessage();
        EXPECT_NE(message.find(Path("damaged.png").string() + ": "), std::string::npos) << c.name << ": " << message;
        // The reason starts 2 characters after the colon found behind the file name, so this asks
        // for at least two characters of it.
        EXPECT_GT(message.size(), message.find(": ", message.find("damaged.png")) + 3) << c.name << ": no reason given";
        EXPECT_EQ(message.find('\n'), std::string::npos) << c.name << ": " << message;
        if (c.said) {
            EXPECT_NE(message.find(c.said), std::string::npos) << c.name << ": " << message;
        }
    }
}

TEST_F(PngPicture, RoundTripKeepsColourUnderFullTransparencyAndEveryAlphaLevel)
{
    // 256 alpha levels across, each over a colour of its own; straight alpha means the colour under
    // alpha 0 survives too (premultiplying anywhere would blacken it).
    Surface original(256, 2);
    for (int x = 0; x < 256; ++x) {
        // The first row keeps one colour under rising alpha, and the second changes colour while
        // its alpha falls, reaching 0 at x = 255 over red 255. The exact comparison below leaves
        // no room for rounding: at alpha 1, a premultiplied 0xC0 would round to 1 and come back as
        // 255.
        original.Set(x, 0, (Pixel(x) << 24) | 0x00C08040u);
        original.Set(x, 1, (Pixel(255 - x) << 24) | (Pixel(x) << 16) | (Pixel(255 - x) << 8) | Pixel(x ^ 0x5A));
    }
    ASSERT_TRUE(SavePng(original, Path("alpha.png")));
    auto loaded = Picture::Load(Path("alpha.png"));
    ASSERT_TRUE(loaded) << loaded.ErrorMessage();
    ASSERT_EQ(loaded->Width(), 256);
    ASSERT_EQ(loaded->Height(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(loaded->Pixels().At(x, y), original.At(x, y)) << "pixel " << x << ", " << y;
    }
}

TEST(PictureShared, AnEmptyPictureHasNoPixels)
{
    Picture none;
    EXPECT_TRUE(none.Empty());
    // Pixels() can be called on a picture that holds nothing and gives an empty surface.
    EXPECT_TRUE(none.Pixels().Empty());
}

} // namespace
} // namespace velmora
