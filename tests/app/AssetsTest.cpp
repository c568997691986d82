// The committed assets match AssetNames.h: every listed file is there, decodes, and has the
// listed size; sounds and fonts are in the formats the platform layer expects.

#include "assets/AssetNames.h"
#include "platform/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmora::assets {
namespace {

namespace fs = std::filesystem;

// The paths in AssetNames.h are relative to this folder, so each test joins the two.
const fs::path kAssetFolder = fs::path(VELMORA_SOURCE_DIR) / "assets";

// The icon the asset script draws for the desktop's icon theme, by size in pixels.
const std::map<std::string, int> kDesktopIcons {
    { "icons/hicolor/48x48/apps/velmora.png", 48 },
    { "icons/hicolor/128x128/apps/velmora.png", 128 },
    { "icons/hicolor/256x256/apps/velmora.png", 256 },
};

// A file that cannot be opened gives an empty vector and no error, so callers have to check the
// size before they index into the result.
std::vector<unsigned char> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// PNG stores its numbers with the high byte first: 00 00 00 30 is 48. The caller must make sure
// that four bytes are there from `at` on.
std::uint32_t BigEndian32(const std::vector<unsigned char>& b, std::size_t at)
{
    // Each byte is widened to unsigned before the shift; left as a promoted int, a byte of 0x80 or
    // more shifted by 24 would not fit.
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8
        | std::uint32_t(b[at + 3]);
}

// WAV stores its numbers with the low byte first: 44 AC 00 00 is 0xAC44, or 44100. As above, the
// caller checks the range.
std::uint32_t LittleEndian32(const std::vector<unsigned char>& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16
        | std::uint32_t(b[at + 3]) << 24;
}

std::uint16_t LittleEndian16(const std::vector<unsigned char>& b, std::size_t at)
{
    return std::uint16_t(b[at] | b[at + 1] << 8);
}

bool StartsWith(const std::vector<unsigned char>& b, std::size_t at, const char* tag)
{
    const std::string text(tag);
    // The size is tested first, so a tag that would run past the end is simply no match and the
    // iterator never leaves the buffer.
    return b.size() >= at + text.size() && std::equal(text.begin(), text.end(), b.begin() + long(at));
}

struct PngHeader {
    int width = 0;
    int height = 0;
    int colourType = -1;
};

// Reads the IHDR chunk, which a valid PNG must have first, right after the signature.
std::optional<PngHeader> ReadPngHeader(const fs::path& path)
{
    const auto bytes = ReadBytes(path);
    static const unsigned char kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    // 33 bytes are the signature (8) and a whole IHDR chunk: length (4), type (4), data (13) and
    // checksum (4). With that many present, every fixed offset read below is in range.
    if (bytes.size() < 33 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
        return std::nullopt;
    // The chunk length is at offset 8 and its type at 12. IHDR data is 13 bytes long by
    // definition, so another length means a broken header.
    if (BigEndian32(bytes, 8) != 13 || !StartsWith(bytes, 12, "IHDR"))
        return std::nullopt;
    // The data starts at 16 with the width, then the height at 20, the bit depth at 24 and the
    // colour type at 25. The checksum is not verified here.
    return PngHeader { int(BigEndian32(bytes, 16)), int(BigEndian32(bytes, 20)), int(bytes[25]) };
}

// The samples are read as 16-bit values whatever bitsPerSample says, so they mean something only
// once the caller has checked that it is 16.
struct WavInfo {
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples;
};

// Walks the RIFF chunks for "fmt " and "data"; an error text when the file is not a WAV.
std::optional<WavInfo> ReadWav(const fs::path& path, std::string& error)
{
    const auto bytes = ReadBytes(path);
    if (bytes.size() < 12 || !StartsWith(bytes, 0, "RIFF") || !StartsWith(bytes, 8, "WAVE")) {
        error = "not a RIFF WAVE file";
        return std::nullopt;
    }
    // The RIFF size leaves out the first 8 bytes, the tag and the size itself: a file of 1044
    // bytes must say 1036. A truncated file or one with bytes appended fails here.
    if (LittleEndian32(bytes, 4) + 8 != bytes.size()) {
        error = "RIFF size does not match the file size";
        return std::nullopt;
    }
    WavInfo info;
    bool haveFormat = false;
    bool haveData = false;
    // A chunk needs 8 bytes for its tag and size; fewer than that left over at the end stop the
    // walk without an error.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = LittleEndian32(bytes, at + 4);
        const std::size_t body = at + 8;
        // This must come before the fields are read, because the reads below trust the chunk's own
        // size.
        if (body + size > bytes.size()) {
            error = "a chunk runs past the end of the file";
            return std::nullopt;
        }
        // The basic format fields take 16 bytes. A shorter "fmt " chunk is passed over like an
        // unknown one, so the file ends up reported as having no fmt chunk. Bytes 8 to 13, the
        // byte rate and the block alignment, are not read.
        if (StartsWith(bytes, at, "fmt ") && size >= 16) {
            info.format = LittleEndian16(bytes, body);
            info.channels = LittleEndian16(bytes, body + 2);
            info.sampleRate = int(LittleEndian32(bytes, body + 4));
            info.bitsPerSample = LittleEndian16(bytes, body + 14);
            haveFormat = true;
        } else if (StartsWith(bytes, at, "data")) {
            // Two bytes make a sample; an odd byte at the end of the chunk is dropped, so 5 bytes
            // give 2 samples.
            for (std::size_t i = body; i + 1 < body + size; i += 2)
                info.samples.push_back(std::int16_t(LittleEndian16(bytes, i)));
            haveData = true;
        }
        // RIFF chunks start at even offsets, and the padding byte is not counted in the size:
        // after a chunk of 5 bytes the walk moves on by 6. Without this the next tag would be read
        // one byte early.
        at = body + size + (size & 1);
    }
    if (!haveFormat || !haveData) {
        // When both chunks are missing, the fmt chunk is the one named.
        error = haveFormat ? "no data chunk" : "no fmt chunk";
        return std::nullopt;
    }
    return info;
}

TEST(AssetsTest, EveryPictureDecodesAtItsListedSize)
{
    for (const PictureAsset& asset : kAllPictures) {
        SCOPED_TRACE(asset.path);
        const fs::path path = kAssetFolder / asset.path;
        // A failed ASSERT leaves the whole test, so the pictures after the first missing one are
        // not looked at in that run.
        ASSERT_TRUE(fs::is_regular_file(path)) << "missing " << path;

        // The file header itself, independent of any decoder's conversions.
        const auto header = ReadPngHeader(path);
        ASSERT_TRUE(header.has_value()) << "not a PNG";
        EXPECT_EQ(header->width, asset.width);
        EXPECT_EQ(header->height, asset.height);

        // The second check goes through the loader the game's own picture type offers, so a file
        // with a good header but undecodable pixel data fails here.
        auto picture = Picture::Load(path);
        ASSERT_TRUE(picture.Ok()) << picture.ErrorMessage();
        EXPECT_EQ(picture->Width(), asset.width);
        EXPECT_EQ(picture->Height(), asset.height);
    }
}

TEST(AssetsTest, PictureListHasNoDuplicatesAndCoversEveryPictureOnDisk)
{
    std::set<std::string> listed;
    // insert reports false in .second when the path is already in the set, which is how a
    // duplicate shows.
    for (const PictureAsset& asset : kAllPictures)
        EXPECT_TRUE(listed.insert(asset.path).second) << "listed twice: " << asset.path;

    // A picture the generator writes but the game never names is a renamed or stale file.
    for (const auto& entry : fs::recursive_directory_iterator(kAssetFolder)) {
        if (entry.path().extension() != ".png")
            continue;
        // generic_string writes forward slashes on every platform, as the listed paths do; native
        // separators would match nothing on Windows.
        const std::string relative = fs::relative(entry.path(), kAssetFolder).generic_string();
        if (relative == "preview.png")
            continue; // the contact sheet for people, not loaded by the game
        if (kDesktopIcons.count(relative))
            continue; // installed into the desktop's icon theme, not loaded by the game
        EXPECT_TRUE(listed.count(relative)) << "not in AssetNames.h: " << relative;
    }
}

TEST(AssetsTest, DesktopIconsAreThereAtTheirThemeSizes)
{
    for (const auto& [relative, size] : kDesktopIcons) {
        auto picture = Picture::Load(kAssetFolder / relative);
        // The ASSERT has to stop the test here, since the lines below dereference the picture.
        ASSERT_TRUE(picture) << relative << ": " << picture.ErrorMessage();
        EXPECT_EQ(picture->Width(), size) << relative;
        EXPECT_EQ(picture->Height(), size) << relative;
        // A tile with rounded corners: see-through in the corner, solid in the middle.
        EXPECT_EQ(AlphaOf(picture->Pixels().At(0, 0)), 0) << relative;
        // For the 48 pixel icon this is the pixel at 24, 24. Both probes want the extreme values,
        // so a half transparent pixel fails either way.
        EXPECT_EQ(AlphaOf(picture->Pixels().At(size / 2, size / 2)), 255) << relative;
    }
}

TEST(AssetsTest, LookupsReachEveryListedPictureAndRejectUnknownArguments)
{
    std::set<std::string> listed;
    for (const PictureAsset& asset : kAllPictures)
        listed.insert(asset.path);
    std::set<std::string> reached;
    // Every result of a lookup goes through here. Because `reached` is shared by all the loops,
    // two lookups that give the same file are caught even across kinds, such as a bet button that
    // returns a lines button.
    const auto reach = [&](PictureAsset asset) {
        EXPECT_GT(asset.width, 0);
        EXPECT_TRUE(listed.count(asset.path)) << asset.path;
        EXPECT_TRUE(reached.insert(asset.path).second) << "two arguments give " << asset.path;
    };

    for (int id = 0; id < kSymbolCount; ++id) {
        // Symbol numbers have two digits in the file names: 7 gives symbol07 and 12 gives
        // symbol12.
        const std::string expected = (id < 10 ? "symbols/symbol0" : "symbols/symbol") + std::to_string(id) + ".png";
        EXPECT_EQ(SymbolPicture(id).path, expected);
        reach(SymbolPicture(id));
    }
    for (int line = 1; line <= kLineCount; ++line) {
        for (bool enabled : { true, false }) {
            const std::string expected = "markers/line" + std::to_string(line) + (enabled ? "_on" : "_off") + ".png";
            EXPECT_EQ(MarkerPicture(line, enabled).path, expected);
            reach(MarkerPicture(line, enabled));
        }
    }
    for (bool selected : { false, true }) {
        for (int bet : kBetsPerLine) {
            const std::string expected = "buttons/bet" + std::to_string(bet) + (selected ? "_sel" : "") + ".png";
            EXPECT_EQ(BetButton(bet, selected).path, expected);
            reach(BetButton(bet, selected));
        }
        for (int lines : kLineChoices) {
            const std::string expected = "buttons/lines" + std::to_string(lines) + (selected ? "_sel" : "") + ".png";
            EXPECT_EQ(LinesButton(lines, selected).path, expected);
            reach(LinesButton(lines, selected));
        }
    }

    // Besides numbers just outside a range, the list has a bet of 3 and a choice of 2 lines: the
    // lookups must match an offered value exactly and not merely test the limits.
    for (const PictureAsset bad : { SymbolPicture(-1), SymbolPicture(kSymbolCount), MarkerPicture(0, true),
             MarkerPicture(kLineCount + 1, false), BetButton(0, false), BetButton(3, true), BetButton(50, false),
             LinesButton(2, false), LinesButton(0, true), LinesButton(11, false) }) {
        // A rejected argument gives an empty record, not an exception. The path must be an empty
        // string and not null, because EXPECT_STREQ tells the two apart.
        EXPECT_EQ(bad.width, 0);
        EXPECT_EQ(bad.height, 0);
        EXPECT_STREQ(bad.path, "");
    }
}

// The reels copy symbols as rectangles and the wager buttons sit on black: a see-through
// pixel would show whatever was drawn there before.
TEST(AssetsTest, SymbolsAndWagerButtonsAreOpaque)
{
    // Only the pictures named here have to be opaque; others, such as the desktop icons, have
    // see-through corners on purpose.
    std::vector<PictureAsset> opaque(kSymbolPictures.begin(), kSymbolPictures.end());
    opaque.insert(opaque.end(), kBetButtons.begin(), kBetButtons.end());
    opaque.insert(opaque.end(), kBetButtonsSelected.begin(), kBetButtonsSelected.end());
    opaque.insert(opaque.end(), kLinesButtons.begin(), kLinesButtons.end());
    opaque.insert(opaque.end(), kLinesButtonsSelected.begin(), kLinesButtonsSelected.end());
    for (const PictureAsset& asset : opaque) {
        SCOPED_TRACE(asset.path);
        auto picture = Picture::Load(kAssetFolder / asset.path);
        ASSERT_TRUE(picture.Ok()) << picture.ErrorMessage();
        const auto& pixels = picture->Pixels().Pixels();
        // A single pixel with alpha 254 is enough to fail, so softened edges are not allowed
        // either.
        const auto seeThrough = std::count_if(pixels.begin(), pixels.end(), [](Pixel p) { return AlphaOf(p) != 255; });
        EXPECT_EQ(seeThrough, 0);
    }
}

TEST(AssetsTest, SoundsAreShortMonoSixteenBitPcmThatFadeInAndOut)
{
    for (const char* name : kAllSounds) {
        SCOPED_TRACE(name);
        const fs::path path = kAssetFolder / name;
        ASSERT_TRUE(fs::is_regular_file(path)) << "missing " << path;
        std::string error;
        const auto wav = ReadWav(path, error);
        ASSERT_TRUE(wav.has_value()) << error;
        // In a WAV format chunk, 1 is the code for uncompressed integer PCM.
        EXPECT_EQ(wav->format, 1) << "not integer PCM";
        EXPECT_EQ(wav->channels, 1);
        EXPECT_EQ(wav->sampleRate, 44100);
        EXPECT_EQ(wav->bitsPerSample, 16);

        // Dividing by the fixed rate gives the duration only for mono at 44100, which the checks
        // above establish. The limits then mean more than 2205 and fewer than 44100 samples.
        const double seconds = double(wav->samples.size()) / 44100.0;
        EXPECT_GT(seconds, 0.05);
        EXPECT_LT(seconds, 1.0);

        // Starting or stopping away from zero makes an audible click.
        ASSERT_FALSE(wav->samples.empty());
        // 300 is below one percent of the 16-bit full scale of 32767.
        EXPECT_LT(std::abs(int(wav->samples.front())), 300);
        EXPECT_LT(std::abs(int(wav->samples.back())), 300);
        // The comparison is by magnitude, so a sound whose highest peak is negative is measured
        // properly. Widening to int first keeps the absolute value of -32768 representable.
        const auto loudest = std::max_element(wav->samples.begin(), wav->samples.end(),
            [](std::int16_t a, std::int16_t b) { return std::abs(int(a)) < std::abs(int(b)); });
        EXPECT_GT(std::abs(int(*loudest)), 3000) << "practically silent";
    }
}

TEST(AssetsTest, FontsAreTrueTypeWithTheirLicencesBesideThem)
{
    for (const char* name : kAllFonts) {
        SCOPED_TRACE(name);
        const auto bytes = ReadBytes(kAssetFolder / name);
        // A missing file reads as no bytes and fails here as well; the ASSERT also protects the
        // four index reads below.
        ASSERT_GE(bytes.size(), 1024u) << "missing or truncated";
        // A TrueType file opens with the version 00 01 00 00 or with the tag "true". OpenType
        // fonts with CFF outlines open with "OTTO" and are refused.
        const bool trueType = (bytes[0] == 0x00 && bytes[1] == 0x01 && bytes[2] == 0x00 && bytes[3] == 0x00)
            || StartsWith(bytes, 0, "true");
        EXPECT_TRUE(trueType) << "not a TrueType font";
    }
    EXPECT_TRUE(fs::is_regular_file(kAssetFolder / "fonts/LICENSE-DejaVu.txt"));
    EXPECT_TRUE(fs::is_regular_file(kAssetFolder / "fonts/LICENSE-Liberation.txt"));
}

} // namespace
} // namespace velmora::assets
